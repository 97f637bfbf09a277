// HostAppTest.java: the desktop host's reference behaviour (options, locale, consent, sign-in,
// leaderboards, cloud snapshot), driven through the real module where the module is involved.
package com.tavelin.drelvan.jvmtest;

import static com.tavelin.drelvan.jvmtest.TestProbe.text;
import static com.tavelin.drelvan.jvmtest.TestProbe.utf8;

import com.tavelin.drelvan.BuildInfo;
import com.tavelin.drelvan.CloudStore;
import com.tavelin.drelvan.DesktopHost;
import com.tavelin.drelvan.HostLocale;
import com.tavelin.drelvan.HostLog;
import com.tavelin.drelvan.HostOptions;
import com.tavelin.drelvan.NetworkJNI;
import com.tavelin.drelvan.services.OnlineServices;
import com.tavelin.drelvan.services.PageOpener;
import com.tavelin.drelvan.services.ServicesAccount;
import com.tavelin.drelvan.services.ServicesClient;
import com.tavelin.util.AgreeManager;
import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.net.URI;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Locale;
import java.util.TreeSet;

public final class HostAppTest {
    private static int now;

    private HostAppTest() {}

    /** One engine frame of 1/60 s, rounded as the headless clock does. */
    private static void frames(int count) {
        for (int i = 0; i < count; i++) {
            now += 17;
            TestProbe.deliverCallbacks(now);
        }
    }

    private static void framesUntil(int millis) {
        while (now + 17 <= millis) frames(1);
    }

    public static void main(String[] args) throws Exception {
        Path dataDir = Checks.freshDataDir();
        Files.createDirectories(dataDir);
        HostLog.setQuiet(true);
        TestProbe.load();
        Checks t = new Checks();

        t.run("options: defaults from the locale, overrides, engine options passed on", () -> {
            HostOptions defaults = HostOptions.parse(new String[0], Locale.KOREA);
            t.equal(1, defaults.language, "language from the locale");
            t.equal("KR", defaults.nation, "nation from the locale");
            t.equal(0.0, defaults.consentDelaySeconds, "no consent delay");
            HostOptions given = HostOptions.parse(new String[] {"--headless", "--lang", "8", "--nation", "",
                "--script", "s.txt", "--signed-in", "--consent-delay", "2", "--trace", "t.jsonl",
                "--data-dir", "d", "--assets", "a", "--privacy-options", "--cloud", "c.json", "--quiet"},
                    Locale.KOREA);
            t.equal(8, given.language, "--lang");
            t.equal("", given.nation, "--nation \"\"");
            t.check(given.signedIn && given.privacyOptions && given.quiet, "flags");
            t.equal(2.0, given.consentDelaySeconds, "--consent-delay");
            t.equal("c.json", given.cloudFile, "--cloud");
            t.equal(List.of("--headless", "--script", "s.txt", "--trace", "t.jsonl", "--data-dir", "d",
                    "--assets", "a", "--quiet"), given.engineArgs, "engine options");
            t.check(HostOptions.parse(new String[] {"--help"}, Locale.US).help, "--help");
        });
        t.run("options: mistakes are refused with a message", () -> {
            String[][] bad = {{"--bogus"}, {"--lang"}, {"--lang", "x"}, {"--consent-delay", "-1"},
                {"--consent-delay", "NaN"}, {"--script"}};
            for (String[] line : bad) {
                try {
                    HostOptions.parse(line, Locale.US);
                    t.fail("accepted " + String.join(" ", line));
                } catch (IllegalArgumentException e) {
                    t.check(!e.getMessage().isEmpty(), "message for " + String.join(" ", line));
                }
            }
        });
        t.run("locale to language number", () -> {
            Object[][] cases = {{"ko-KR", 1}, {"ja-JP", 2}, {"zh-TW", 3}, {"zh-HK", 3}, {"zh-Hant-CN", 3},
                {"es-MX", 4}, {"ru-RU", 5}, {"pt-BR", 6}, {"de-AT", 7}, {"fr-CA", 8}, {"zh-CN", 9}, {"zh", 9},
                {"it-IT", 10}, {"th-TH", 11}, {"id-ID", 12}, {"vi-VN", 13}, {"hi-IN", 14}, {"tr-TR", 15},
                {"en-US", 0}, {"sv-SE", 0}};
            for (Object[] c : cases) {
                t.equal(c[1], HostLocale.languageNumber(Locale.forLanguageTag((String) c[0])), (String) c[0]);
            }
        });

        ByteArrayOutputStream printed = new ByteArrayOutputStream();
        Path cloudFile = dataDir.resolveSibling("cloud.json");
        Files.deleteIfExists(cloudFile);
        DesktopHost host = new DesktopHost(2.0, true, cloudFile,
                new PrintStream(printed, true, StandardCharsets.UTF_8));
        NetworkJNI.install(host);

        t.run("start callbacks arrive at the first frame", () -> {
            HostOptions options = HostOptions.parse(new String[] {"--lang", "2", "--nation", "JP"}, Locale.US);
            host.postStartCallbacks(options);
            t.equal(-1, TestProbe.languageCode(), "nothing before the frame");
            frames(1);
            t.equal("jp", text(TestProbe.nation()), "nation");
            t.equal(2, TestProbe.languageCode(), "language");
            t.equal(BuildInfo.VERSION_NAME, text(TestProbe.versionName()), "version name");
            t.equal(BuildInfo.VERSION_CODE, text(TestProbe.versionCode()), "version code");
            t.check(!TestProbe.signedIn(), "not signed in without --signed-in");
        });
        t.run("consent ends after the configured delay of engine time", () -> {
            t.check(!TestProbe.consentProcessEnd(), "not before the request");
            int requested = now;
            TestProbe.consentRequest();
            framesUntil(requested + 1999);
            t.check(!TestProbe.consentProcessEnd(), "still running just before 2 s");
            frames(1);
            t.check(TestProbe.consentProcessEnd(), "ended at 2 s");
            t.check(TestProbe.consentOn(), "privacy options on as configured");
            TestProbe.consentRequest();
            t.check(TestProbe.consentProcessEnd(), "a second request keeps it ended");
        });
        t.run("without a delay the consent process ends at the request", () -> {
            DesktopHost quick = new DesktopHost(0, false, null, new PrintStream(new ByteArrayOutputStream()));
            NetworkJNI.install(quick);
            TestProbe.consentRequest();
            t.check(TestProbe.consentProcessEnd(), "ended at once");
            t.check(!TestProbe.consentOn(), "privacy options off");
            NetworkJNI.install(host);
        });
        t.run("sign-in and sign-out are simulated through the callback queue", () -> {
            TestProbe.sendHostMessage(105, 0, 0);
            frames(1);
            t.check(!TestProbe.signedIn(), "sign-in takes a moment");
            frames(30);
            t.check(TestProbe.signedIn(), "signed in");
            TestProbe.sendHostMessage(106, 0, 0);
            frames(1);
            t.check(!TestProbe.signedIn(), "signed out");
        });
        t.run("leaderboards keep the best score per board and print on request", () -> {
            TestProbe.sendHostMessage(118, 20, 6);
            TestProbe.sendHostMessage(118, 20, 4);
            TestProbe.sendHostMessage(118, 27, 5);
            t.equal(6, host.services().bestScore(20), "best food score");
            TestProbe.sendHostMessage(121, 30, 0);
            TestProbe.sendHostMessage(120, 31, 0);
            String out = printed.toString(StandardCharsets.UTF_8);
            t.check(out.contains("food: 6") && out.contains("survival: 5"), "leaderboards printed: " + out);
            t.check(out.contains("[x] Survivor") && out.contains("[ ] Long survivor"), "achievements: " + out);
        });
        t.run("the versus record is held for the opponent", () -> {
            TestProbe.sendHostMessage(117, 3, 9);
            t.equal(new int[] {3, 9}, host.ownRecord(), "record");
        });
        t.run("the cloud snapshot is kept in its file and offered at the next start", () -> {
            String snapshot = "{\"hintcount\":2,\"multiwin\":11}";
            TestProbe.sendTextMessage(71, utf8(snapshot));
            t.equal(snapshot, Files.readString(cloudFile), "file");
            CloudStore reopened = new CloudStore(cloudFile);
            t.equal(snapshot, reopened.load(), "read back");
            DesktopHost next = new DesktopHost(0, false, cloudFile, new PrintStream(new ByteArrayOutputStream()));
            next.postStartCallbacks(HostOptions.parse(new String[0], Locale.US));
            frames(1);
            t.equal(11, TestProbe.savedMultiWin(), "loaded into the module");
            t.equal(2, TestProbe.savedHintCount(), "hint count");
        });
        t.run("a broken cloud file is not handed to the module", () -> {
            Files.writeString(cloudFile, "{\"hintcount\":2,\"multi");
            t.equal(null, new CloudStore(cloudFile).load(), "truncated file");
            Files.writeString(cloudFile, "");
            t.equal(null, new CloudStore(cloudFile).load(), "empty file");
            t.equal(null, new CloudStore(null).load(), "no file");
        });
        t.run("a cloud file of 20 MB is refused and the game starts anyway", () -> {
            byte[] huge = new byte[20 << 20];
            java.util.Arrays.fill(huge, (byte) ' ');
            byte[] head = "{\"multiwin\":99,\"pad\":\"".getBytes(StandardCharsets.UTF_8);
            System.arraycopy(head, 0, huge, 0, head.length);
            huge[huge.length - 2] = '"';
            huge[huge.length - 1] = '}';
            Files.write(cloudFile, huge);
            int before = TestProbe.savedMultiWin();
            t.equal(null, new CloudStore(cloudFile).load(), "oversized file");
            DesktopHost next = new DesktopHost(0, false, cloudFile, new PrintStream(new ByteArrayOutputStream()));
            next.postStartCallbacks(HostOptions.parse(new String[0], Locale.US));
            frames(1);
            t.equal(before, TestProbe.savedMultiWin(), "nothing loaded into the module");
            Files.writeString(cloudFile, "{\"multiwin\":" + before + "}");
        });
        t.run("pages open in the browser: the server's for host messages, the module's own addresses", () -> {
            // The browser is a recorder: each address it is handed becomes one line of its file.
            Path opened = dataDir.resolveSibling("opened.txt");
            Path recorder = dataDir.resolveSibling("recorder.sh");
            Files.deleteIfExists(opened);
            Files.writeString(recorder, "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + opened + "'\n");
            t.check(recorder.toFile().setExecutable(true), "recorder");
            PageOpener pages = PageOpener.using(recorder.toString());
            OnlineServices online = new OnlineServices(new ServicesClient(URI.create("http://127.0.0.1:7400")),
                    new ServicesAccount(dataDir), "tester", "KR");
            NetworkJNI.install(new DesktopHost(0, false, null, new PrintStream(new ByteArrayOutputStream()), online,
                    pages));
            for (int code : new int[] {119, 104, 101, 102, 103, 99}) TestProbe.sendHostMessage(code, 30, 0);
            TestProbe.sendTextMessage(98, utf8("com.maker.game0"));
            TestProbe.sendTextMessage(98, utf8("../a b?c"));
            AgreeManager.configure("ko", "", "", pages);
            AgreeManager.agm_openUrl("https://policy.test/terms?game=x&lang=ko&os=aos");
            for (String refused : new String[] {"file:///etc/passwd", "javascript:alert(1)", "--help", "http://",
                    "terms", ""}) {
                AgreeManager.agm_openUrl(refused);
            }
            NetworkJNI.install(host);
            List<String> expected = List.of("1|http://127.0.0.1:7400/info", "1|http://127.0.0.1:7400/games",
                    "1|http://127.0.0.1:7400/game/share", "1|http://127.0.0.1:7400/game/social",
                    "1|http://127.0.0.1:7400/game/review", "1|http://127.0.0.1:7400/games/com.maker.game0",
                    "1|http://127.0.0.1:7400/games/..%2Fa%20b%3Fc", "1|https://policy.test/terms?game=x&lang=ko&os=aos");
            List<String> lines = List.of();
            for (int waited = 0; waited < 10_000 && lines.size() < expected.size(); waited += 20) {
                Thread.sleep(20);
                lines = Files.exists(opened) ? Files.readAllLines(opened) : List.of();
            }
            t.equal(new TreeSet<>(expected), new TreeSet<>(lines), "addresses handed over");
            t.equal(expected.size(), lines.size(), "nothing else");
        });
        t.finish();
    }
}

// BridgeTest.java: the ten exported callbacks called from a real JVM, and the module's calls reaching
// the Java host, through the real libdrelvan.so.
package com.tavelin.drelvan.jvmtest;

import static com.tavelin.drelvan.jvmtest.TestProbe.text;
import static com.tavelin.drelvan.jvmtest.TestProbe.utf8;

import com.tavelin.drelvan.CallbackQueue;
import com.tavelin.drelvan.DrelVan;
import com.tavelin.drelvan.NetworkJNI;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;

public final class BridgeTest {
    private static final DrelVan ACTIVITY = new DrelVan();

    private BridgeTest() {}

    public static void main(String[] args) throws Exception {
        Path dataDir = Checks.freshDataDir();
        RecordingHost host = new RecordingHost();
        NetworkJNI.install(host);
        TestProbe.load();
        Checks t = new Checks();

        t.run("setCountryLang with a nation and a language", () -> {
            ACTIVITY.setCountryLang("KR", 1);
            t.equal("kr", text(TestProbe.nation()), "nation");
            t.equal(1, TestProbe.languageCode(), "languageCode");
            t.equal(15, TestProbe.noticeFontSize(), "noticeFontSize");
            t.equal(5, TestProbe.noticeCount(), "notices");
            t.equal("게임을 종료하시겠습니까?", text(TestProbe.notice(0)), "notice 0");
        });
        t.run("setCountryLang with an empty nation appends the second language's texts", () -> {
            ACTIVITY.setCountryLang("", 7);
            t.equal("none", text(TestProbe.nation()), "nation");
            t.equal(7, TestProbe.languageCode(), "languageCode");
            t.equal(10, TestProbe.noticeCount(), "notices");
            t.equal("게임을 종료하시겠습니까?", text(TestProbe.notice(0)), "first texts stay at 0..4");
            t.equal("Neu starten?", text(TestProbe.notice(7)), "notice 7");
        });
        t.run("doneLoginCode true then false", () -> {
            ACTIVITY.doneLoginCode(true);
            t.check(TestProbe.signedIn(), "signed in");
            ACTIVITY.doneLoginCode(false);
            t.check(!TestProbe.signedIn(), "signed out");
        });
        t.run("doneAppVersion keeps UTF-8 text, characters beyond the BMP included", () -> {
            ACTIVITY.doneAppVersion("100", "0.1.0 β版 🎮");
            t.equal("100", text(TestProbe.versionCode()), "versionCode");
            t.equal("0.1.0 β版 🎮", text(TestProbe.versionName()), "versionName");
        });
        t.run("doneGooPlayMessage hands over the bytes with their length", () -> {
            byte[] agreement = {'f', 22, 0, 'q', 17};
            ACTIVITY.doneGooPlayMessage(agreement);
            t.equal(agreement, TestProbe.lastPlayMessage(), "5-byte message");
            byte[] longMessage = new byte[300];
            Arrays.fill(longMessage, (byte) 'h');
            ACTIVITY.doneGooPlayMessage(longMessage);
            t.equal(Arrays.copyOf(longMessage, 16), TestProbe.lastPlayMessage(), "cut to the buffer");
            ACTIVITY.doneGooPlayMessage(new byte[0]);
            t.equal(0, TestProbe.lastPlayMessage().length, "empty message");
            ACTIVITY.doneGooPlayMessage(null);
            t.equal(0, TestProbe.lastPlayMessage().length, "null array");
        });
        t.run("doneGooPlayOtherName: UTF-8 names, 255 bytes kept, 256 bytes become player2", () -> {
            ACTIVITY.doneGooPlayOtherName("김철수 Ünal".getBytes(StandardCharsets.UTF_8));
            t.equal("김철수 Ünal", text(TestProbe.opponentName()), "UTF-8 name");
            byte[] longest = new byte[255];
            Arrays.fill(longest, (byte) 'n');
            ACTIVITY.doneGooPlayOtherName(longest);
            t.equal(longest, TestProbe.opponentName(), "255 bytes");
            ACTIVITY.doneGooPlayOtherName(new byte[256]);
            t.equal("player2", text(TestProbe.opponentName()), "256 bytes");
            ACTIVITY.doneGooPlayOtherName(new byte[] {'a', 'b', 0, 'c'});
            t.equal("ab", text(TestProbe.opponentName()), "text ends at a zero byte");
        });
        t.run("doneGooPlayEnemyNation: kept as given, empty is none, 5 bytes are cut to 2", () -> {
            ACTIVITY.doneGooPlayEnemyNation(utf8("KR"));
            t.equal("KR", text(TestProbe.opponentNation()), "KR");
            ACTIVITY.doneGooPlayEnemyNation(new byte[0]);
            t.equal("none", text(TestProbe.opponentNation()), "empty");
            ACTIVITY.doneGooPlayEnemyNation(utf8("JPXYZ"));
            t.equal("JP", text(TestProbe.opponentNation()), "5 bytes");
        });
        t.run("doneGooPlayEnemyWinLose", () -> {
            ACTIVITY.doneGooPlayEnemyWinLose(12, 3);
            t.equal(12, TestProbe.opponentWins(), "wins");
            t.equal(3, TestProbe.opponentLosses(), "losses");
        });
        t.run("doneGooPlaySendMsg appends one acknowledgement per call", () -> {
            ACTIVITY.doneGooPlaySendMsg(62);
            ACTIVITY.doneGooPlaySendMsg(54);
            t.equal(new int[] {62, 54}, TestProbe.sendAckKinds(), "acknowledgements");
        });
        t.run("doneGooPlayAcceptInvite", () -> {
            t.check(!TestProbe.inviteAccepted(), "not before");
            ACTIVITY.doneGooPlayAcceptInvite();
            t.check(TestProbe.inviteAccepted(), "accepted");
        });
        t.run("doneLoadSnapshot replaces the saved progress and saves it", () -> {
            ACTIVITY.doneLoadSnapshot("{\"multiwin\":4,\"hintcount\":3}");
            t.equal(4, TestProbe.savedMultiWin(), "multiwin");
            t.equal(3, TestProbe.savedHintCount(), "hintcount");
            t.check(Files.readString(dataDir.resolve("iRareData.json")).contains("\"multiwin\" : 4"),
                    "iRareData.json holds the snapshot's wins");
        });

        t.run("JniMessage and stringMessage reach the Java host with their arguments", () -> {
            host.calls.clear();
            TestProbe.sendHostMessage(118, 26, 0);
            TestProbe.sendTextMessage(71, utf8("{\"hintcount\":5} 한국 🎮"));
            t.equal(List.of("doJniMessage 118 26 0", "doToastNotice 71 {\"hintcount\":5} 한국 🎮"), host.calls,
                    "host calls");
        });
        t.run("consent calls and plusBtn_visible reach the Java host", () -> {
            host.calls.clear();
            host.consentEnded = true;
            host.consentOn = false;
            TestProbe.consentRequest();
            t.check(TestProbe.consentProcessEnd(), "consent ended");
            t.check(!TestProbe.consentOn(), "privacy options off");
            TestProbe.showPrivacyOptions();
            TestProbe.plusBtnVisible(false, false);
            t.equal(List.of("ump_consentRequest", "ump_getConsentProcessEnd", "ump_getConsentOn",
                    "ump_showPrivacyOptions", "plusBtn_visible false false"), host.calls, "host calls");
        });
        t.run("queued callbacks wait for the engine loop and run on its thread", () -> {
            Thread poster = new Thread(() -> CallbackQueue.post(a -> a.doneGooPlayEnemyWinLose(7, 8)));
            poster.start();
            poster.join();
            t.equal(12, TestProbe.opponentWins(), "nothing delivered before the frame");
            Thread[] ranOn = new Thread[1];
            CallbackQueue.postTask(() -> ranOn[0] = Thread.currentThread());
            TestProbe.deliverCallbacks(16);
            t.equal(7, TestProbe.opponentWins(), "delivered by the frame");
            t.equal(Thread.currentThread(), ranOn[0], "ran on the thread that drained");
        });
        t.run("a host timer fires at the first frame at or after its engine time", () -> {
            boolean[] fired = new boolean[1];
            CallbackQueue.postAfter(2000, () -> fired[0] = true);
            TestProbe.deliverCallbacks(1000);
            t.check(!fired[0], "not at 1.0 s of a 2 s delay");
            TestProbe.deliverCallbacks(2015);
            t.check(!fired[0], "not at 2.0 s after the request at 16 ms");
            TestProbe.deliverCallbacks(2016);
            t.check(fired[0], "fired");
        });
        t.run("scripted host commands reach the module through the same queue", () -> {
            TestProbe.performScripted(utf8("doneGooPlayEnemyNation DE"));
            TestProbe.performScripted(utf8("doneGooPlayMessage 102 22 0 113 17"));
            TestProbe.performScripted(utf8("doneGooPlayOtherName \"Ana María\""));
            TestProbe.performScripted(utf8("doneLoginCode true"));
            TestProbe.performScripted(utf8("setCountryLang \"\" 3"));
            TestProbe.performScripted(utf8("doneAppVersion 7 seven"));
            TestProbe.performScripted(utf8("doneGooPlayEnemyWinLose 1 2"));
            TestProbe.performScripted(utf8("doneGooPlaySendMsg 56"));
            TestProbe.performScripted(utf8("doneGooPlayAcceptInvite"));
            TestProbe.performScripted(utf8("doneLoadSnapshot {\"multiwin\": 9, \"hintcount\": 1}"));
            TestProbe.performScripted(utf8("doneNoSuchCallback 1"));
            TestProbe.performScripted(utf8("doneLoginCode maybe"));
            t.equal("JP", text(TestProbe.opponentNation()), "waits for the frame");
            TestProbe.deliverCallbacks(3000);
            t.equal("DE", text(TestProbe.opponentNation()), "nation");
            t.equal(new byte[] {102, 22, 0, 113, 17}, TestProbe.lastPlayMessage(), "message");
            t.equal("Ana María", text(TestProbe.opponentName()), "name");
            t.check(TestProbe.signedIn(), "signed in");
            t.equal("none", text(TestProbe.nation()), "own nation");
            t.equal(3, TestProbe.languageCode(), "language");
            t.equal("seven", text(TestProbe.versionName()), "version");
            t.equal(2, TestProbe.opponentLosses(), "losses");
            t.equal(new int[] {62, 54, 56}, TestProbe.sendAckKinds(), "acknowledgements");
            t.equal(9, TestProbe.savedMultiWin(), "snapshot");
        });
        t.run("the trace shows host, text and call lines as the module calls the host", () -> {
            Path trace = dataDir.resolveSibling("bridge-trace.jsonl");
            Files.deleteIfExists(trace);
            t.check(TestProbe.openTrace(utf8(trace.toString())), "trace opened");
            TestProbe.sendHostMessage(117, 3, 4);
            TestProbe.sendTextMessage(98, utf8("com.example.game"));
            TestProbe.consentRequest();
            TestProbe.consentProcessEnd();
            TestProbe.deliverCallbacks(4000);
            TestProbe.closeTrace();
            List<String> lines = Files.readAllLines(trace);
            lines.replaceAll(line -> line.replaceFirst("^\\{\"frame\":\\d+,", "{\"frame\":N,"));
            t.equal(List.of("{\"frame\":N,\"ev\":\"host\",\"code\":117,\"a\":3,\"b\":4}",
                    "{\"frame\":N,\"ev\":\"text\",\"code\":98,\"text\":\"com.example.game\"}",
                    "{\"frame\":N,\"ev\":\"call\",\"name\":\"ump_consentRequest\"}"), lines, "trace lines");
        });
        t.finish();
    }
}

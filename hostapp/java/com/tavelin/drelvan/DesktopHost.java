// DesktopHost.java: what the desktop host does for each host message, text message and consent call.
package com.tavelin.drelvan;

import com.tavelin.drelvan.services.OnlineServices;
import com.tavelin.drelvan.services.PageOpener;
import com.tavelin.drelvan.versus.VersusClient;
import java.io.PrintStream;
import java.net.URLEncoder;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.Map;
import java.util.Set;

/**
 * A phone's host talks to platform services; this one answers consent as configured, signs in to the
 * game services of the server when there is one (else simulates sign-in), keeps leaderboards,
 * achievements and the cloud snapshot there and in memory, opens the server's pages in the browser,
 * and logs what would open a page elsewhere. Runs on the engine thread (host calls and queued work
 * alike).
 */
public final class DesktopHost implements HostHandler {
    /** A phone's page for each message, and the game-services server's page that stands in for it. */
    private static final Map<Integer, String[]> PAGES = Map.of(101, new String[] {"share page", "/game/share"},
            102, new String[] {"social page", "/game/social"}, 103, new String[] {"review page", "/game/review"},
            104, new String[] {"page of the maker's other games", "/games"},
            119, new String[] {"information page", "/info"});
    private static final Map<Integer, String> NOTES = Map.ofEntries(Map.entry(50, "versus scene entered"),
            Map.entry(54, "versus word solved"), Map.entry(55, "versus rematch asked"),
            Map.entry(56, "versus room left"), Map.entry(58, "versus scene entering"),
            Map.entry(60, "versus word offered"), Map.entry(61, "versus category offered"),
            Map.entry(62, "versus key"), Map.entry(72, "signed-in state seen"),
            Map.entry(108, "game menu opened"), Map.entry(110, "versus invitation joined"),
            Map.entry(112, "event"), Map.entry(115, "versus matching given up"),
            Map.entry(123, "main menu shown"), Map.entry(124, "full-screen screen entered"),
            Map.entry(125, "exit notice shown"), Map.entry(126, "overlay closed"),
            Map.entry(127, "ad break (no ads on the desktop)"));
    private static final int SIGN_IN_DELAY_MILLIS = 500;
    /** What the versus client takes: matching, the offers and moves of a round, leaving, the record. */
    private static final Set<Integer> VERSUS_MESSAGES = Set.of(54, 55, 56, 60, 61, 62, 110, 115, 117);

    private final int consentDelayMillis;
    private final boolean privacyOptions;
    private final GameServices services = new GameServices();
    private final CloudStore cloud;
    private final PrintStream out;
    private volatile boolean consentRequested;
    private volatile boolean consentEnded;
    private int ownWins;
    private int ownLosses;
    private volatile VersusClient versus;
    private final OnlineServices online;
    private final PageOpener opener;

    public DesktopHost(double consentDelaySeconds, boolean privacyOptions, Path cloudFile, PrintStream out) {
        this(consentDelaySeconds, privacyOptions, cloudFile, out, null, PageOpener.fromEnvironment());
    }

    /** {@code online} null: no game services (sign-in is simulated, scores stay in memory). */
    public DesktopHost(double consentDelaySeconds, boolean privacyOptions, Path cloudFile, PrintStream out,
            OnlineServices online, PageOpener opener) {
        this.consentDelayMillis = (int) Math.round(consentDelaySeconds * 1000);
        this.privacyOptions = privacyOptions;
        this.cloud = new CloudStore(cloudFile);
        this.out = out;
        this.online = online;
        this.opener = opener;
    }

    public PageOpener opener() {
        return opener;
    }

    public static DesktopHost fromOptions(HostOptions options, OnlineServices online) {
        Path cloudFile = options.cloudFile == null ? null : Path.of(options.cloudFile);
        return new DesktopHost(options.consentDelaySeconds, options.privacyOptions, cloudFile, System.out, online,
                PageOpener.fromEnvironment());
    }

    /** What a phone's host reports as the game starts, queued for the first frame. */
    public void postStartCallbacks(HostOptions options) {
        String nation = options.nation;
        int language = options.language;
        CallbackQueue.post(a -> a.setCountryLang(nation, language));
        CallbackQueue.post(a -> a.doneAppVersion(BuildInfo.VERSION_CODE, BuildInfo.VERSION_NAME));
        if (options.signedIn) signIn(0);
        String snapshot = cloud.load();
        if (snapshot != null) CallbackQueue.post(a -> a.doneLoadSnapshot(snapshot));
    }

    /** Online versus through the server; without one the versus messages are only logged. */
    public void attachVersus(VersusClient client) {
        versus = client;
    }

    public GameServices services() {
        return services;
    }

    public CloudStore cloud() {
        return cloud;
    }

    public int[] ownRecord() {
        return new int[] {ownWins, ownLosses};
    }

    @Override
    public void hostMessage(int code, int a, int b) {
        VersusClient client = versus;
        if (client != null && VERSUS_MESSAGES.contains(code)) client.hostMessage(code, a, b);
        switch (code) {
            case 105:
                HostLog.info("sign-in requested");
                signIn(SIGN_IN_DELAY_MILLIS);
                return;
            case 106:
                HostLog.info("sign-out requested");
                if (online != null) online.signOut();
                CallbackQueue.post(activity -> activity.doneLoginCode(false));
                return;
            case 117:
                ownWins = a;
                ownLosses = b;
                HostLog.info("versus record held: W" + a + " L" + b);
                return;
            case 118:
                services.submitScore(a, b);
                if (online != null) online.submitScore(a, b);
                HostLog.info("score " + b + " submitted to "
                        + GameServices.BOARD_NAMES.getOrDefault(a, "board " + a));
                return;
            case 120:
                if (online != null && opener.open(online.achievementsPage())) return;
                out.print(services.achievementsText());
                out.flush();
                return;
            case 121:
                if (online != null && opener.open(online.leaderboardsPage())) return;
                out.print(services.leaderboardsText());
                out.flush();
                return;
            case 99:
                HostLog.info("no video ads on the desktop (message 99, " + a + ")");
                return;
            default:
                break;
        }
        String[] page = PAGES.get(code);
        if (page != null) {
            openServerPage(page[1], page[0]);
            return;
        }
        String note = NOTES.get(code);
        HostLog.info("message " + code + " (" + a + ", " + b + ")" + (note == null ? "" : ": " + note));
    }

    @Override
    public void textMessage(int code, String text) {
        if (code == 71) {
            cloud.save(text);
            if (online != null) online.saveSnapshot(text);
            HostLog.info("cloud snapshot stored (" + text.length() + " characters)");
        } else if (code == 98) {
            String id = URLEncoder.encode(text, StandardCharsets.UTF_8).replace("+", "%20");
            openServerPage("/games/" + id, "page of the game " + text);
        } else {
            HostLog.info("text message " + code + ": " + text);
        }
    }

    /** The game's pages live on the game-services server; without one there is nowhere to open them. */
    private void openServerPage(String path, String what) {
        if (online == null) {
            HostLog.info("cannot open the " + what + ": no game-services server (start with --server URL)");
            return;
        }
        opener.open(online.page(path).toString(), what);
    }

    @Override
    public void consentRequest() {
        HostLog.info("consent requested");
        if (consentRequested) return;
        consentRequested = true;
        if (consentDelayMillis <= 0) {
            endConsent();
        } else {
            CallbackQueue.postAfter(consentDelayMillis, this::endConsent);
        }
    }

    private void endConsent() {
        consentEnded = true;
        HostLog.info("consent process ended (privacy options " + (privacyOptions ? "on" : "off") + ")");
    }

    @Override
    public boolean consentProcessEnded() {
        return consentEnded;
    }

    @Override
    public boolean consentOn() {
        return privacyOptions;
    }

    @Override
    public void showPrivacyOptions() {
        HostLog.info("would show the privacy options");
    }

    @Override
    public void plusButtonVisible(boolean first, boolean second) {
        HostLog.info("plus button visible: " + first + ", " + second);
    }

    /**
     * The game enters versus only signed in: a match asked for from the desktop signs in for it.
     * True when a real sign-in has started (the services token comes when it ends).
     */
    public boolean signInForVersus() {
        if (online != null && !online.signedIn()) {
            online.signIn();
            return true;
        }
        CallbackQueue.post(activity -> activity.doneLoginCode(true));
        return false;
    }

    /** With the game services, the real sign-in (its outcome reported when known); else simulated. */
    private void signIn(int delayMillis) {
        if (online != null) {
            online.signIn();
            return;
        }
        CallbackQueue.postAfter(delayMillis, activity -> {
            HostLog.info("signed in");
            activity.doneLoginCode(true);
        });
    }
}

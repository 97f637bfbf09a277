// HostOptions.java: the desktop program's command line.
package com.tavelin.drelvan;

import com.tavelin.drelvan.versus.VersusClient;
import java.net.URI;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

/** Options for the engine loop are passed on to it as given; the rest configure the host. */
public final class HostOptions {
    public static final String USAGE = String.join("\n",
            "usage: drelvan [options]",
            "  --headless          run without a window: fixed 1/60 s frames, offscreen 480x800, recorded audio",
            "  --script FILE       headless input script, one command a line ('-' reads standard input)",
            "  --trace FILE        write the black-box trace (one JSON object a line)",
            "  --data-dir DIR      writable directory for saved data (default $XDG_DATA_HOME/drelvan/)",
            "  --assets DIR        assets directory",
            "  --shots DIR         where the headless script's screenshots are written",
            "  --window-scale PCT  window size in percent of 480x800 (default: fits the screen)",
            "  --signed-in         start signed in to the game services",
            "  --lang N            language number 0..15 reported to the game (default: system locale)",
            "  --nation CODE       country code reported to the game, \"\" for none (default: system locale)",
            "  --consent-delay S   seconds from the consent request until the consent process ends (default 0)",
            "  --privacy-options   privacy options apply (the option popup shows its privacy button)",
            "  --cloud FILE        keep the cloud snapshot in FILE and load it at start",
            "  --cdn URL           content-delivery base address (none: the policy version is not checked)",
            "  --policy-site URL   base address of the terms and personal-information pages (none: not opened)",
            "  --installed IDS     comma-separated package ids the more-games catalogue counts as installed",
            "  --catalogue-images png|webp  the catalogue's image type (default png)",
            "  --catalogue-layout 0|1       the catalogue's layout: 0 rows, 1 the 3 x 4 grid (default 0)",
            "  --catalogue-no-auto-show     the catalogue never opens by itself from the splash",
            "  --server URL        the game-services server for online versus (ws://HOST:PORT or wss://...)",
            "  --offline           no server (the launcher then starts no local one)",
            "  --name NAME         the name the opponent sees (default: Player)",
            "  --quick-match       look for an opponent (or the server's bot) as soon as the game runs",
            "  --invite            create an invitation at start; its code shows on the status line",
            "  --join CODE         join a friend's invitation at start",
            "  --decline CODE      decline a friend's invitation at start",
            "  --quiet             no host or module log lines (errors still show)",
            "  --help              show this text",
            "",
            "keys in the window:",
            "  a..z                guess a letter on the board",
            "  arrows, Tab         move the focus between the open screen's buttons (Shift+Tab: back)",
            "  Return, Space       press the focused button (on the board Space plays the next word)",
            "  Escape, Backspace   back: pause, close a popup, leave a screen",
            "  F11                 full screen on and off",
            "  F1..F5              online versus (F1 lists them)",
            "",
            "environment: DRELVAN_RENDERER=software|opengl overrides the renderer choice;",
            "  DRELVAN_OPENER=PROGRAM opens pages instead of xdg-open");

    public static final String DEFAULT_PLAYER_NAME = "Player";
    public boolean help;
    public boolean signedIn;
    public int language;
    public String nation;
    public double consentDelaySeconds;
    public boolean privacyOptions;
    public String cloudFile;
    public String cdnBase = "";
    public String policySite = "";
    public final List<String> installedPackages = new ArrayList<>();
    /** The catalogue's set-up as a phone's host passes it: image type, layout variant, no automatic show. */
    public String catalogueImages = "png";
    public boolean catalogueLayoutGrid;
    public boolean catalogueNoAutoShow;
    public boolean quiet;
    /** The play socket's address, or null for no online versus. */
    public URI server;
    public String playerName = "";
    /** What to ask the server for at start: "quick", "invite", "join" or "decline" (then {@link #code}); null for nothing. */
    public String startRequest;
    public String code;
    /**
     * What the engine loop receives: --headless, --script, --trace, --data-dir, --assets, --shots,
     * --window-scale, --quiet.
     */
    public final List<String> engineArgs = new ArrayList<>();

    private HostOptions() {}

    /** The writable directory the engine uses: --data-dir, else $XDG_DATA_HOME/drelvan, else ~/.local/share/drelvan. */
    public java.nio.file.Path dataDir() {
        int at = engineArgs.indexOf("--data-dir");
        if (at >= 0 && at + 1 < engineArgs.size()) return java.nio.file.Path.of(engineArgs.get(at + 1));
        String xdg = System.getenv("XDG_DATA_HOME");
        if (xdg != null && !xdg.isEmpty()) return java.nio.file.Path.of(xdg, "drelvan");
        return java.nio.file.Path.of(System.getProperty("user.home"), ".local", "share", "drelvan");
    }

    /** Parses the command line; throws IllegalArgumentException with a message for the user. */
    public static HostOptions parse(String[] args, Locale locale) {
        HostOptions options = new HostOptions();
        options.language = HostLocale.languageNumber(locale);
        options.nation = HostLocale.nationCode(locale);
        // Strangers in quick match see this name: never the system's account name unasked.
        options.playerName = DEFAULT_PLAYER_NAME;
        for (int i = 0; i < args.length; i++) {
            String arg = args[i];
            switch (arg) {
                case "--help":
                case "-h":
                    options.help = true;
                    break;
                case "--headless":
                    options.engineArgs.add(arg);
                    break;
                case "--script":
                case "--trace":
                case "--data-dir":
                case "--assets":
                case "--shots":
                case "--window-scale":
                    options.engineArgs.add(arg);
                    options.engineArgs.add(value(args, ++i, arg));
                    break;
                case "--signed-in":
                    options.signedIn = true;
                    break;
                case "--lang":
                    options.language = languageValue(value(args, ++i, arg));
                    break;
                case "--nation":
                    options.nation = value(args, ++i, arg);
                    break;
                case "--consent-delay":
                    options.consentDelaySeconds = delayValue(value(args, ++i, arg));
                    break;
                case "--privacy-options":
                    options.privacyOptions = true;
                    break;
                case "--cloud":
                    options.cloudFile = value(args, ++i, arg);
                    break;
                case "--cdn":
                    options.cdnBase = value(args, ++i, arg);
                    break;
                case "--policy-site":
                    options.policySite = value(args, ++i, arg);
                    break;
                case "--installed":
                    for (String id : value(args, ++i, arg).split(",")) {
                        if (!id.isEmpty()) options.installedPackages.add(id);
                    }
                    break;
                case "--catalogue-images":
                    options.catalogueImages = choice(value(args, ++i, arg), arg, "png", "webp");
                    break;
                case "--catalogue-layout":
                    options.catalogueLayoutGrid = choice(value(args, ++i, arg), arg, "0", "1").equals("1");
                    break;
                case "--catalogue-no-auto-show":
                    options.catalogueNoAutoShow = true;
                    break;
                case "--quiet":
                    options.quiet = true;
                    options.engineArgs.add(arg);
                    break;
                case "--server":
                    options.server = VersusClient.playUri(value(args, ++i, arg));
                    break;
                case "--offline":
                    options.server = null;
                    break;
                case "--name":
                    options.playerName = value(args, ++i, arg);
                    break;
                case "--quick-match":
                    options.request("quick", null);
                    break;
                case "--invite":
                    options.request("invite", null);
                    break;
                case "--join":
                case "--decline":
                    options.request(arg.substring(2), codeValue(value(args, ++i, arg), arg));
                    break;
                default:
                    throw new IllegalArgumentException("unknown option " + arg);
            }
        }
        if (options.startRequest != null && options.server == null) {
            throw new IllegalArgumentException("--" + options.startRequest.replace("quick", "quick-match")
                    + " needs --server URL");
        }
        return options;
    }

    private void request(String what, String forCode) {
        if (startRequest != null) throw new IllegalArgumentException("only one of --quick-match, --invite, --join, --decline");
        startRequest = what;
        code = forCode;
    }

    private static String codeValue(String text, String option) {
        String normal = VersusClient.normalCode(text);
        if (normal == null) {
            throw new IllegalArgumentException(option + " needs a " + VersusClient.CODE_LENGTH
                    + "-character invitation code, got " + text);
        }
        return normal;
    }

    private static String choice(String text, String option, String first, String second) {
        if (text.equals(first) || text.equals(second)) return text;
        throw new IllegalArgumentException(option + " needs " + first + " or " + second + ", got " + text);
    }

    private static String value(String[] args, int index, String option) {
        if (index >= args.length) throw new IllegalArgumentException(option + " needs a value");
        return args[index];
    }

    private static int languageValue(String text) {
        try {
            return Integer.parseInt(text);
        } catch (NumberFormatException e) {
            throw new IllegalArgumentException("--lang needs a number, got " + text);
        }
    }

    private static double delayValue(String text) {
        double seconds;
        try {
            seconds = Double.parseDouble(text);
        } catch (NumberFormatException e) {
            throw new IllegalArgumentException("--consent-delay needs seconds, got " + text);
        }
        if (!(seconds >= 0) || seconds > 3600) {
            throw new IllegalArgumentException("--consent-delay needs 0..3600 seconds, got " + text);
        }
        return seconds;
    }
}

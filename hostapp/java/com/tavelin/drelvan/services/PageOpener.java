// PageOpener.java: opens a page in the system's browser.
package com.tavelin.drelvan.services;

import com.tavelin.drelvan.HostLog;
import com.tavelin.drelvan.HostTrace;
import java.io.File;
import java.io.IOException;
import java.net.URI;
import java.net.URISyntaxException;
import java.util.Locale;

/**
 * The command is $DRELVAN_OPENER when set (tests point it at a recorder), else xdg-open when it is
 * on the PATH; without either nothing opens and the caller prints a summary instead. Only absolute
 * http and https addresses are handed over, as one argument, never through a shell; each one puts
 * an "open" line on the trace.
 */
public final class PageOpener {
    public static final String COMMAND_VARIABLE = "DRELVAN_OPENER";
    private final String command;

    private PageOpener(String command) {
        this.command = command;
    }

    public static PageOpener fromEnvironment() {
        String chosen = System.getenv(COMMAND_VARIABLE);
        if (chosen == null || chosen.isEmpty()) chosen = onPath("xdg-open");
        return new PageOpener(chosen);
    }

    /** An opener running this program; null for none. */
    public static PageOpener using(String command) {
        return new PageOpener(command);
    }

    /** True when the opener was started. */
    public boolean open(URI page) {
        if (command == null || !isWebAddress(page)) return false;
        HostTrace.opened(page.toString());
        try {
            Process opener = new ProcessBuilder(command, page.toString())
                    .redirectOutput(ProcessBuilder.Redirect.DISCARD)
                    .redirectError(ProcessBuilder.Redirect.DISCARD)
                    .start();
            opener.getOutputStream().close();
            HostLog.info("opened " + page);
            return true;
        } catch (IOException e) {
            HostLog.error("cannot open " + page + " with " + command + ": " + e.getMessage());
            return false;
        }
    }

    /** An address from elsewhere (the module, a document) for what the player asked ("terms page"). */
    public void open(String address, String what) {
        URI page = parse(address);
        if (!isWebAddress(page)) {
            HostLog.info("not opening the " + what + ": only http and https addresses are opened, got " + address);
            return;
        }
        if (command == null) {
            HostLog.info("cannot open the " + what + " (" + address + "): no browser; install xdg-utils or set "
                    + COMMAND_VARIABLE);
            return;
        }
        open(page);
    }

    static URI parse(String address) {
        if (address == null) return null;
        try {
            return new URI(address);
        } catch (URISyntaxException e) {
            return null;
        }
    }

    static boolean isWebAddress(URI page) {
        if (page == null || !page.isAbsolute() || page.getHost() == null) return false;
        String scheme = page.getScheme().toLowerCase(Locale.ROOT);
        return scheme.equals("http") || scheme.equals("https");
    }

    private static String onPath(String name) {
        String path = System.getenv("PATH");
        if (path == null) return null;
        for (String dir : path.split(File.pathSeparator)) {
            File candidate = new File(dir, name);
            if (candidate.isFile() && candidate.canExecute()) return candidate.getPath();
        }
        return null;
    }
}

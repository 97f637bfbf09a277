// Desktop.java: the desktop program: parses the options, sets up the host, loads the module and runs it.
package com.tavelin.drelvan;

import com.tavelin.util.AgreeManager;
import com.tavelin.drelvan.services.OnlineServices;
import com.tavelin.drelvan.services.ServicesAccount;
import com.tavelin.drelvan.services.ServicesClient;
import com.tavelin.drelvan.versus.VersusClient;
import com.tavelin.util.MoreManager;
import java.util.Locale;

/** {@code java -Djava.library.path=DIR -cp hostapp.jar com.tavelin.drelvan.Desktop [options]} */
public final class Desktop {
    private Desktop() {}

    public static void main(String[] args) {
        HostOptions options;
        try {
            options = HostOptions.parse(args, Locale.getDefault());
        } catch (IllegalArgumentException e) {
            System.err.println("drelvan: " + e.getMessage());
            System.err.println(HostOptions.USAGE);
            System.exit(2);
            return;
        }
        if (options.help) {
            System.out.println(HostOptions.USAGE);
            return;
        }
        HostLog.setQuiet(options.quiet);
        OnlineServices online = options.server == null ? null
                : new OnlineServices(new ServicesClient(ServicesClient.baseOf(options.server)),
                        new ServicesAccount(options.dataDir()), options.playerName, options.nation);
        DesktopHost host = DesktopHost.fromOptions(options, online);
        NetworkJNI.install(host);
        AgreeManager.configure(AgreeManager.languageCode(options.language), options.cdnBase, options.policySite,
                host.opener());
        try {
            System.loadLibrary("drelvan");
        } catch (UnsatisfiedLinkError e) {
            System.err.println("drelvan: cannot load the game module (java.library.path="
                    + System.getProperty("java.library.path") + "): " + e.getMessage());
            System.exit(1);
            return;
        }
        host.postStartCallbacks(options);
        MoreManager.start(options.cdnBase, options.nation, options.installedPackages, options.catalogueImages,
                options.catalogueLayoutGrid, options.catalogueNoAutoShow);
        VersusClient versus = startVersus(options, host, online);
        int status = EngineLoop.runEngine(options.engineArgs.toArray(new String[0]));
        if (versus != null) versus.shutdown();
        if (online != null) online.finish();
        System.exit(status);
    }

    private static VersusClient startVersus(HostOptions options, DesktopHost host, OnlineServices online) {
        if (options.server == null) return null;
        VersusClient versus =
                new VersusClient(options.server, new VersusBridge(host), options.playerName, options.nation, online::token);
        host.attachVersus(versus);
        GameWindow.attach(versus);
        if (options.startRequest == null) return versus;
        switch (options.startRequest) {
            case "quick":
                versus.quickMatch();
                break;
            case "invite":
                versus.invite();
                break;
            case "join":
                versus.join(options.code);
                break;
            default:
                versus.decline(options.code);
                break;
        }
        return versus;
    }
}

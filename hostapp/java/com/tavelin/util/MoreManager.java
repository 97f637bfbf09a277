// MoreManager.java: the host's side of the more-games catalogue: where the catalogue is served from,
// and the start of its set-up in the module.
package com.tavelin.util;

import com.tavelin.drelvan.CallbackQueue;
import com.tavelin.drelvan.HostLog;
import java.util.List;

/**
 * Tells the module the platform, image type, country, own package id, layout variant and whether
 * the catalogue may open by itself, and which of the maker's games are installed. The desktop has
 * no store, so the installed list and the set-up come from the command line.
 */
public final class MoreManager {
    /** The package id the desktop game reports as its own. */
    public static final String PACKAGE_ID = "com.tavelin.drelvan";

    private static volatile String cdnAddress = "";

    private MoreManager() {}

    public static native void NativeMoreSet(String os, String imageType, String country, String packageId,
            String reserved, boolean screen, int noAutoShow);

    public static native void NativeInstallPackage(String packageId);

    /** Asked by the module: the content-delivery endpoint's base address, "" when there is none. */
    public static String more_getCdnAddress() {
        return cdnAddress;
    }

    /**
     * Queues the catalogue's set-up for the first frame. Without an endpoint nothing is set up, so
     * the catalogue is never fetched and never shown.
     */
    public static void start(String cdn, String country, List<String> installed, String imageType, boolean grid,
            boolean noAutoShow) {
        if (cdn == null || cdn.isEmpty()) return;
        cdnAddress = cdn;
        String nation = country == null ? "" : country;
        List<String> ids = List.copyOf(installed);
        CallbackQueue.postTask(() -> {
            for (String id : ids) {
                HostLog.info("installed package reported: " + id);
                NativeInstallPackage(id);
            }
            NativeMoreSet("AOS_PACKAGE", imageType, nation, PACKAGE_ID, "", grid, noAutoShow ? 1 : 0);
        });
    }
}

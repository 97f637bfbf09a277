// NetworkJNI.java: a host class that lacks most of the methods the module looks up, or has them with
// the wrong signature; the module must skip those calls and keep working.
package com.tavelin.drelvan;

import java.util.ArrayList;
import java.util.List;

public final class NetworkJNI {
    public static final List<int[]> RECEIVED = new ArrayList<>();

    private NetworkJNI() {}

    public static void doJniMessage(int code, int a, int b) {
        RECEIVED.add(new int[] {code, a, b});
    }

    public static void doToastNotice(String text) {
        throw new AssertionError("called with the wrong signature: " + text);
    }

    public static int ump_getConsentProcessEnd() {
        throw new AssertionError("called with the wrong signature");
    }

    public static boolean ump_getConsentOn() {
        throw new IllegalStateException("the host's consent platform is down");
    }
}

// TestProbe.java: the test-only natives of libdrelvan_probe.so (state of the bridge, calls into the host).
package com.tavelin.drelvan.jvmtest;

import java.nio.charset.StandardCharsets;

/** Loads libdrelvan.so first, so its JNI_OnLoad installs the real JNI host seam. */
public final class TestProbe {
    static {
        System.loadLibrary("drelvan");
        System.loadLibrary("drelvan_probe");
    }

    private TestProbe() {}

    public static void load() {}

    static String text(byte[] utf8) {
        return new String(utf8, StandardCharsets.UTF_8);
    }

    static byte[] utf8(String text) {
        return text.getBytes(StandardCharsets.UTF_8);
    }

    public static native byte[] nation();

    public static native byte[] opponentNation();

    public static native byte[] opponentName();

    public static native byte[] versionCode();

    public static native byte[] versionName();

    public static native byte[] notice(int index);

    public static native int noticeCount();

    public static native int noticeFontSize();

    public static native int languageCode();

    public static native boolean signedIn();

    public static native boolean inviteAccepted();

    public static native int opponentWins();

    public static native int opponentLosses();

    public static native int[] sendAckKinds();

    public static native byte[] lastPlayMessage();

    public static native int savedMultiWin();

    public static native int savedHintCount();

    public static native void sendHostMessage(int code, int a, int b);

    public static native void sendTextMessage(int code, byte[] utf8);

    public static native void consentRequest();

    public static native boolean consentProcessEnd();

    public static native boolean consentOn();

    public static native void showPrivacyOptions();

    public static native void plusBtnVisible(boolean first, boolean second);

    public static native void deliverCallbacks(int engineMillis);

    public static native void performScripted(byte[] utf8);

    public static native boolean openTrace(byte[] path);

    public static native void closeTrace();
}

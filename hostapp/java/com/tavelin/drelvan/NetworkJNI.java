// NetworkJNI.java: the static methods the game module calls (host messages, text messages, consent).
package com.tavelin.drelvan;

/** Entry points looked up by the module by name and signature; each hands over to the installed handler. */
public final class NetworkJNI {
    private static volatile HostHandler handler;

    private NetworkJNI() {}

    public static void install(HostHandler newHandler) {
        handler = newHandler;
    }

    /** (III)V: host message {@code code} with its two arguments. */
    public static void doJniMessage(int code, int a, int b) {
        HostHandler h = handler;
        if (h != null) h.hostMessage(code, a, b);
    }

    /** (ILjava/lang/String;)V: text message 71 (cloud snapshot) or 98 (chosen game). */
    public static void doToastNotice(int code, String text) {
        HostHandler h = handler;
        if (h != null) h.textMessage(code, text);
    }

    public static void ump_consentRequest() {
        HostHandler h = handler;
        if (h != null) h.consentRequest();
    }

    public static boolean ump_getConsentProcessEnd() {
        HostHandler h = handler;
        return h != null && h.consentProcessEnded();
    }

    public static boolean ump_getConsentOn() {
        HostHandler h = handler;
        return h != null && h.consentOn();
    }

    public static void ump_showPrivacyOptions() {
        HostHandler h = handler;
        if (h != null) h.showPrivacyOptions();
    }

    public static void plusBtn_visible(boolean first, boolean second) {
        HostHandler h = handler;
        if (h != null) h.plusButtonVisible(first, second);
    }
}

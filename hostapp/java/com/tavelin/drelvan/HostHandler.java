// HostHandler.java: what the host does with each call the module makes.
package com.tavelin.drelvan;

/** The behaviour behind {@link NetworkJNI}; the desktop host or a test installs one. */
public interface HostHandler {
    void hostMessage(int code, int a, int b);

    void textMessage(int code, String text);

    void consentRequest();

    boolean consentProcessEnded();

    boolean consentOn();

    void showPrivacyOptions();

    void plusButtonVisible(boolean first, boolean second);
}

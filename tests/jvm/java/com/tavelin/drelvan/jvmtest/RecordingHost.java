// RecordingHost.java: a host that records what the module sends and answers consent as told.
package com.tavelin.drelvan.jvmtest;

import com.tavelin.drelvan.HostHandler;
import java.util.ArrayList;
import java.util.List;

final class RecordingHost implements HostHandler {
    final List<String> calls = new ArrayList<>();
    final List<Thread> threads = new ArrayList<>();
    boolean consentEnded;
    boolean consentOn;

    private void record(String call) {
        calls.add(call);
        threads.add(Thread.currentThread());
    }

    @Override
    public void hostMessage(int code, int a, int b) {
        record("doJniMessage " + code + " " + a + " " + b);
    }

    @Override
    public void textMessage(int code, String text) {
        record("doToastNotice " + code + " " + text);
    }

    @Override
    public void consentRequest() {
        record("ump_consentRequest");
    }

    @Override
    public boolean consentProcessEnded() {
        record("ump_getConsentProcessEnd");
        return consentEnded;
    }

    @Override
    public boolean consentOn() {
        record("ump_getConsentOn");
        return consentOn;
    }

    @Override
    public void showPrivacyOptions() {
        record("ump_showPrivacyOptions");
    }

    @Override
    public void plusButtonVisible(boolean first, boolean second) {
        record("plusBtn_visible " + first + " " + second);
    }
}

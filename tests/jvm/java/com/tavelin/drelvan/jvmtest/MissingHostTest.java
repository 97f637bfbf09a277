// MissingHostTest.java: host methods or the whole host class missing: every call is skipped without a
// crash, the queries answer false, and later calls still work.
package com.tavelin.drelvan.jvmtest;

import static com.tavelin.drelvan.jvmtest.TestProbe.utf8;

import java.util.List;

/** Run with "methods" (a host class with most methods missing) or "class" (no host classes at all). */
public final class MissingHostTest {
    private MissingHostTest() {}

    @SuppressWarnings("unchecked")
    private static List<int[]> received() throws ReflectiveOperationException {
        return (List<int[]>) Class.forName("com.tavelin.drelvan.NetworkJNI").getField("RECEIVED").get(null);
    }

    public static void main(String[] args) throws Exception {
        boolean classPresent = args.length == 1 && args[0].equals("methods");
        Checks.freshDataDir();
        TestProbe.load();
        Checks t = new Checks();

        t.run("calls to missing or mismatched methods are skipped", () -> {
            TestProbe.sendTextMessage(71, utf8("{}"));
            TestProbe.consentRequest();
            TestProbe.showPrivacyOptions();
            TestProbe.plusBtnVisible(false, false);
            TestProbe.deliverCallbacks(16);
            TestProbe.performScripted(utf8("doneLoginCode true"));
            t.check(!TestProbe.signedIn(), "nothing was delivered");
        });
        t.run("queries answer false when missing, mismatched or throwing", () -> {
            t.check(!TestProbe.consentProcessEnd(), "consent process end");
            t.check(!TestProbe.consentOn(), "consent on");
        });
        t.run("the host message still arrives after the skipped calls", () -> {
            TestProbe.sendHostMessage(118, 26, 40);
            TestProbe.sendHostMessage(127, 0, 0);
            if (classPresent) {
                List<int[]> got = received();
                t.equal(2, got.size(), "messages received");
                if (got.size() == 2) {
                    t.equal(new int[] {118, 26, 40}, got.get(0), "first");
                    t.equal(new int[] {127, 0, 0}, got.get(1), "second");
                }
            } else {
                t.check(TestProbe.savedHintCount() == 5, "the module kept working");
            }
        });
        t.finish();
    }
}

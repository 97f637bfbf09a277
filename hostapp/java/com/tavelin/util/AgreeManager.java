// AgreeManager.java: what the terms agreement asks of the host: language, package, addresses, pages.
package com.tavelin.util;

import com.tavelin.drelvan.HostLog;
import com.tavelin.drelvan.services.PageOpener;

/** Static methods the game module looks up by name; set up once before the module starts. */
public final class AgreeManager {
    public static final String PACKAGE = "com.tavelin.drelvan";
    /** Language codes by the host's language number (0 and unknown numbers: English). */
    private static final String[] LANGUAGE_CODES = {"en", "ko", "ja", "zh-TW", "es", "ru", "pt", "de", "fr",
            "zh-CN", "it", "th", "id", "vi", "hi", "tr"};

    private static volatile String language = "";
    private static volatile String cdnBase = "";
    private static volatile String policyBase = "";
    private static volatile PageOpener pages;

    private AgreeManager() {}

    /** The language the device reports, the two base addresses ("" when there is none) and the browser. */
    public static void configure(String languageCode, String cdn, String policySite, PageOpener opener) {
        pages = opener;
        language = languageCode == null ? "" : languageCode;
        cdnBase = cdn == null ? "" : cdn;
        policyBase = policySite == null ? "" : policySite;
    }

    public static String languageCode(int number) {
        return number > 0 && number < LANGUAGE_CODES.length ? LANGUAGE_CODES[number] : LANGUAGE_CODES[0];
    }

    /** ()Ljava/lang/String;: the device's language code. */
    public static String agm_getLanguage() {
        return language;
    }

    /** ()Ljava/lang/String;: the application's package name. */
    public static String agm_getPackage() {
        return PACKAGE;
    }

    /** ()Ljava/lang/String;: where the policy-version document is served. */
    public static String agm_getCdnBase() {
        return cdnBase;
    }

    /** ()Ljava/lang/String;: where the terms and personal-information pages are. */
    public static String agm_getPolicyBase() {
        return policyBase;
    }

    /** (Ljava/lang/String;)V: the terms or personal-information page, in the system browser. */
    public static void agm_openUrl(String url) {
        PageOpener opener = pages;
        if (opener == null) {
            HostLog.info("cannot open " + url + ": no browser set up");
            return;
        }
        opener.open(url, "agreement page");
    }
}

// HostLocale.java: the language number and nation code the host reports to the module.
package com.tavelin.drelvan;

import java.util.Locale;
import java.util.Map;

/** Language numbers: 0 English (and every language without its own texts), 1..15 as below. */
public final class HostLocale {
    private static final Map<String, Integer> LANGUAGES = Map.ofEntries(
            Map.entry("ko", 1), Map.entry("ja", 2), Map.entry("es", 4), Map.entry("ru", 5),
            Map.entry("pt", 6), Map.entry("de", 7), Map.entry("fr", 8), Map.entry("it", 10),
            Map.entry("th", 11), Map.entry("id", 12), Map.entry("in", 12), Map.entry("vi", 13),
            Map.entry("hi", 14), Map.entry("tr", 15));
    private static final int CHINESE_TRADITIONAL = 3;
    private static final int CHINESE_SIMPLIFIED = 9;

    private HostLocale() {}

    public static int languageNumber(Locale locale) {
        String language = locale.getLanguage();
        if (language.equals("zh")) {
            String country = locale.getCountry();
            boolean traditional = locale.getScript().equals("Hant") || country.equals("TW")
                    || country.equals("HK") || country.equals("MO");
            return traditional ? CHINESE_TRADITIONAL : CHINESE_SIMPLIFIED;
        }
        return LANGUAGES.getOrDefault(language, 0);
    }

    /** The country code as the platform gives it (upper case, maybe empty); the module lower-cases it. */
    public static String nationCode(Locale locale) {
        return locale.getCountry();
    }
}

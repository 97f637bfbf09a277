// SnapshotMerge.java: two snapshots of one player, written on two devices from the same stored one,
// made into one that loses neither device's progress.
package com.tavelin.drelvan.services;

import com.tavelin.drelvan.versus.FlatJson;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;

/**
 * A three-way merge from the snapshot both devices started from: counters that only grow (versus
 * wins and losses, the category stars) keep what each device added; the three survival bests keep
 * the better of each place; the hint stock is the one of the device that changed it last. Each
 * group's stamp becomes newer than both, so each device's game takes the merge in (the module
 * applies a group only when it is newer than its own).
 */
public final class SnapshotMerge {
    private static final List<String> COUNTERS = List.of("multiwin", "multilose", "foodscore", "animalscore",
            "nationscore", "jobscore", "sportscore", "fashionscore");
    private static final List<String> BESTS = List.of("survivalfirst", "survivalsecond", "survivalthird");
    private static final String HINTS = "hintcount";
    private static final List<String> STAMPS = List.of("raretime", "oftentime");

    private SnapshotMerge() {}

    /** The merged text (compact, keys ascending); a text that does not parse counts as empty. */
    public static String merge(String base, String mine, String theirs) {
        Map<String, Object> from = read(base);
        Map<String, Object> a = read(mine);
        Map<String, Object> b = read(theirs);
        TreeMap<String, Object> out = new TreeMap<>();
        for (String key : COUNTERS) {
            long start = number(from, key);
            out.put(key, clamp(start + Math.max(0, number(a, key) - start) + Math.max(0, number(b, key) - start)));
        }
        for (String key : BESTS) out.put(key, Math.max(number(a, key), number(b, key)));
        boolean theirsLater = number(b, "oftentime") > number(a, "oftentime");
        out.put(HINTS, number(theirsLater ? b : a, HINTS));
        for (String key : STAMPS) {
            long latest = Math.max(number(a, key), number(b, key));
            if (latest > 0) out.put(key, latest + 1);
        }
        Object[] pairs = new Object[out.size() * 2];
        int i = 0;
        for (Map.Entry<String, Object> entry : out.entrySet()) {
            pairs[i++] = entry.getKey();
            pairs[i++] = entry.getValue();
        }
        return FlatJson.object(pairs);
    }

    private static long clamp(long value) {
        return Math.min(value, Integer.MAX_VALUE);
    }

    private static Map<String, Object> read(String text) {
        try {
            return text == null || text.isBlank() ? Map.of() : FlatJson.parse(text);
        } catch (IllegalArgumentException e) {
            return Map.of();
        }
    }

    private static long number(Map<String, Object> values, String key) {
        Object value = values.get(key);
        return value instanceof Long ? (Long) value : 0;
    }
}

// SnapshotMerge.java: two snapshots of one player made into one that loses neither's progress.
package com.tavelin.drelvan.services;

import com.tavelin.drelvan.versus.FlatJson;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;

/**
 * The module stamps each of the snapshot's two groups with the time of its latest change and applies
 * a group only when it is newer; the merge keeps the newer of each group the same way. Of two
 * unstamped groups (older games), each number keeps the larger value, since progress only grows.
 */
public final class SnapshotMerge {
    private static final List<String> RARE = List.of("multiwin", "multilose", "survivalfirst", "survivalsecond",
            "survivalthird");
    private static final List<String> OFTEN = List.of("foodscore", "animalscore", "nationscore", "jobscore",
            "sportscore", "fashionscore", "hintcount");
    private static final String RARE_TIME = "raretime";
    private static final String OFTEN_TIME = "oftentime";

    private SnapshotMerge() {}

    /** The merged text (compact, keys ascending); a text that does not parse counts as empty. */
    public static String merge(String mine, String theirs) {
        Map<String, Object> a = read(mine);
        Map<String, Object> b = read(theirs);
        TreeMap<String, Object> out = new TreeMap<>();
        group(a, b, RARE, RARE_TIME, out);
        group(a, b, OFTEN, OFTEN_TIME, out);
        Object[] pairs = new Object[out.size() * 2];
        int i = 0;
        for (Map.Entry<String, Object> entry : out.entrySet()) {
            pairs[i++] = entry.getKey();
            pairs[i++] = entry.getValue();
        }
        return FlatJson.object(pairs);
    }

    private static void group(Map<String, Object> mine, Map<String, Object> theirs, List<String> keys, String timeKey,
            Map<String, Object> out) {
        long mineTime = number(mine, timeKey);
        long theirTime = number(theirs, timeKey);
        if (mineTime > 0 || theirTime > 0) {
            Map<String, Object> newer = theirTime > mineTime ? theirs : mine;
            for (String key : keys) out.put(key, number(newer, key));
            out.put(timeKey, Math.max(mineTime, theirTime));
            return;
        }
        for (String key : keys) out.put(key, Math.max(number(mine, key), number(theirs, key)));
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

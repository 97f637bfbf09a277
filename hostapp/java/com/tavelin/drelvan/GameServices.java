// GameServices.java: leaderboards and achievements of the desktop host, kept in memory.
package com.tavelin.drelvan;

import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;

/** Each board keeps its best submitted score; achievements unlock on board thresholds. */
public final class GameServices {
    private static final class Achievement {
        final String name;
        final int board;
        final int threshold;

        Achievement(String name, int board, int threshold) {
            this.name = name;
            this.board = board;
            this.threshold = threshold;
        }
    }

    static final Map<Integer, String> BOARD_NAMES = Map.of(20, "food", 21, "animals", 22, "countries",
            23, "jobs", 24, "sports", 25, "fashion", 26, "all categories", 27, "survival");
    private static final List<Achievement> ACHIEVEMENTS = List.of(
            new Achievement("First stars", 26, 1),
            new Achievement("Hundred stars", 26, 100),
            new Achievement("Thousand stars", 26, 1000),
            new Achievement("Survivor", 27, 5),
            new Achievement("Long survivor", 27, 20));

    private final Map<Integer, Integer> best = new TreeMap<>();
    private final List<String> unlocked = new ArrayList<>();

    public synchronized void submitScore(int board, int value) {
        best.merge(board, value, Math::max);
        for (Achievement achievement : ACHIEVEMENTS) {
            if (achievement.board == board && value >= achievement.threshold
                    && !unlocked.contains(achievement.name)) {
                unlocked.add(achievement.name);
                HostLog.info("achievement unlocked: " + achievement.name);
            }
        }
    }

    public synchronized Integer bestScore(int board) {
        return best.get(board);
    }

    public synchronized List<String> unlockedAchievements() {
        return List.copyOf(unlocked);
    }

    public synchronized String leaderboardsText() {
        StringBuilder out = new StringBuilder("Leaderboards:\n");
        if (best.isEmpty()) out.append("  (no scores yet)\n");
        for (Map.Entry<Integer, Integer> entry : best.entrySet()) {
            String name = BOARD_NAMES.getOrDefault(entry.getKey(), "board " + entry.getKey());
            out.append("  ").append(name).append(": ").append(entry.getValue()).append('\n');
        }
        return out.toString();
    }

    public synchronized String achievementsText() {
        StringBuilder out = new StringBuilder("Achievements:\n");
        for (Achievement achievement : ACHIEVEMENTS) {
            out.append(unlocked.contains(achievement.name) ? "  [x] " : "  [ ] ").append(achievement.name)
                    .append('\n');
        }
        return out.toString();
    }
}

// UnsentWrites.java: the scores and the snapshot the game services refused for now (too many
// requests, a server fault, no connection), kept to be sent again.
package com.tavelin.drelvan.services;

import java.util.Map;
import java.util.TreeMap;

/**
 * The server keeps the best score per board, so only the best unsent one per board is kept; a
 * snapshot holds the game's whole progress, so only the latest. Everything belongs to one player: a
 * different player drops what another left. Not thread-safe: the services' worker thread owns it.
 */
public final class UnsentWrites {
    /** More boards than the game has; a score for yet another board is dropped. */
    public static final int MAX_BOARDS = 32;

    private final Map<Integer, Integer> scores = new TreeMap<>();
    private String snapshot;
    private long player = -1;

    /** False when the score was dropped (too many boards). */
    public boolean keepScore(long owner, int board, int score) {
        claim(owner);
        Integer kept = scores.get(board);
        if (kept == null && scores.size() >= MAX_BOARDS) return false;
        if (kept == null || score > kept) scores.put(board, score);
        return true;
    }

    public void keepSnapshot(long owner, String text) {
        claim(owner);
        snapshot = text;
    }

    private void claim(long owner) {
        if (owner == player) return;
        scores.clear();
        snapshot = null;
        player = owner;
    }

    public boolean isEmpty() {
        return scores.isEmpty() && snapshot == null;
    }

    public long player() {
        return player;
    }

    /** The kept scores by board, a copy. */
    public Map<Integer, Integer> scores() {
        return new TreeMap<>(scores);
    }

    /** The score as sent: kept unless a better one for its board came meanwhile. */
    public void scoreSent(int board, int score) {
        scores.remove(board, score);
    }

    /** The latest snapshot, or null. */
    public String snapshot() {
        return snapshot;
    }

    public void snapshotSent(String text) {
        if (text.equals(snapshot)) snapshot = null;
    }

    public void clear() {
        scores.clear();
        snapshot = null;
    }
}

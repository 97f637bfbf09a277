// UnsentWrites.java: the scores and the snapshot the game services refused for now (too many
// requests, a server fault, no connection), kept to be sent again.
package com.tavelin.drelvan.services;

import com.tavelin.drelvan.HostLog;
import com.tavelin.drelvan.versus.FlatJson;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.Map;
import java.util.TreeMap;

/**
 * The server keeps the best score per board, so only the best unsent one per board is kept; a
 * snapshot holds the game's whole progress, so only the latest. Everything belongs to one player: a
 * different player drops what another left. Not thread-safe: the services' worker thread owns it.
 *
 * <p>The scores also live in a file, {@code services-unsent-scores.json}
 * ({"player": ID, "scores": "BOARD:SCORE,..."}, written whole through a temporary file and a
 * rename, gone once nothing waits), so a best score made while the server was away reaches its
 * board at a later start. The snapshot is not kept: the game writes its whole progress again at
 * its next save.
 */
public final class UnsentWrites {
    /** More boards than the game has; a score for yet another board is dropped. */
    public static final int MAX_BOARDS = 32;
    public static final String FILE_NAME = "services-unsent-scores.json";

    private final Map<Integer, Integer> scores = new TreeMap<>();
    private final Path file;  // null: kept in memory only
    private String snapshot;
    private long player = -1;

    public UnsentWrites() {
        this(null);
    }

    /** Keeps the scores in {@code file} as well, starting with those a run before left there. */
    public UnsentWrites(Path file) {
        this.file = file;
        load();
    }

    /** False when the score was dropped (too many boards). */
    public boolean keepScore(long owner, int board, int score) {
        claim(owner);
        Integer kept = scores.get(board);
        if (kept == null && scores.size() >= MAX_BOARDS) return false;
        if (kept == null || score > kept) {
            scores.put(board, score);
            save();
        }
        return true;
    }

    public void keepSnapshot(long owner, String text) {
        claim(owner);
        snapshot = text;
    }

    private void claim(long owner) {
        if (owner == player) return;
        boolean dropped = !scores.isEmpty();
        scores.clear();
        snapshot = null;
        player = owner;
        if (dropped) save();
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
        if (scores.remove(board, score)) save();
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
        save();
    }

    public Path file() {
        return file;
    }

    private void load() {
        if (file == null || !Files.isRegularFile(file)) return;
        try {
            Map<String, Object> kept = FlatJson.parse(Files.readString(file, StandardCharsets.UTF_8));
            Object owner = kept.get("player");
            Object list = kept.get("scores");
            if (!(owner instanceof Long) || !(list instanceof String)) throw new IllegalArgumentException("fields");
            Map<Integer, Integer> read = new TreeMap<>();
            for (String entry : ((String) list).split(",")) {
                if (entry.isEmpty()) continue;
                String[] parts = entry.split(":", -1);
                if (parts.length != 2 || read.size() >= MAX_BOARDS) throw new IllegalArgumentException(entry);
                read.merge(Integer.parseInt(parts[0]), Integer.parseInt(parts[1]), Math::max);
            }
            player = (Long) owner;
            scores.putAll(read);
        } catch (IOException | IllegalArgumentException e) {
            HostLog.error("the unsent scores in " + file + " are unreadable; dropped");
            try {
                Files.deleteIfExists(file);
            } catch (IOException ignored) {
                // the next score written replaces it
            }
        }
    }

    private void save() {
        if (file == null) return;
        try {
            if (scores.isEmpty()) {
                Files.deleteIfExists(file);
                return;
            }
            StringBuilder list = new StringBuilder();
            for (Map.Entry<Integer, Integer> score : scores.entrySet()) {
                if (list.length() > 0) list.append(',');
                list.append(score.getKey()).append(':').append(score.getValue());
            }
            Path temporary = file.resolveSibling(FILE_NAME + ".tmp");
            Files.createDirectories(file.getParent());
            Files.writeString(temporary, FlatJson.object("player", player, "scores", list.toString()),
                    StandardCharsets.UTF_8);
            Files.move(temporary, file, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
        } catch (IOException e) {
            HostLog.error("the unsent scores could not be kept in " + file + ": " + e.getMessage());
        }
    }
}

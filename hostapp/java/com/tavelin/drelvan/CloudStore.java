// CloudStore.java: the cloud snapshot of the desktop host, optionally kept in a file.
package com.tavelin.drelvan;

import java.io.IOException;
import java.io.InputStream;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;

/** The file is replaced atomically, so a crash leaves the previous snapshot whole. */
public final class CloudStore {
    /**
     * A snapshot is a few hundred bytes; a file far larger is not one, and reading it whole would
     * exhaust the host's small heap at every start. Any other source of snapshots keeps this bound.
     */
    public static final int MAX_SNAPSHOT_BYTES = 64 * 1024;

    private final Path file;
    private String snapshot;

    /** {@code file} may be null: the snapshot then lives in memory only. */
    public CloudStore(Path file) {
        this.file = file;
    }

    public synchronized void save(String text) {
        snapshot = text;
        if (file == null) return;
        Path temporary = file.resolveSibling(file.getFileName() + ".tmp");
        try {
            try (FileChannel channel = FileChannel.open(temporary, StandardOpenOption.CREATE,
                    StandardOpenOption.WRITE, StandardOpenOption.TRUNCATE_EXISTING)) {
                ByteBuffer bytes = ByteBuffer.wrap(text.getBytes(StandardCharsets.UTF_8));
                while (bytes.hasRemaining()) channel.write(bytes);
                channel.force(true);
            }
            Files.move(temporary, file, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
        } catch (IOException e) {
            HostLog.error("cloud snapshot not stored in " + file + ": " + e.getMessage());
        }
    }

    /**
     * The stored snapshot, or null when there is none worth handing to the module: loading replaces
     * the player's progress, so an unreadable or plainly broken file is left alone.
     */
    public synchronized String load() {
        if (snapshot == null && file != null && Files.isRegularFile(file)) {
            try (InputStream in = Files.newInputStream(file)) {
                byte[] bytes = in.readNBytes(MAX_SNAPSHOT_BYTES + 1);
                if (bytes.length > MAX_SNAPSHOT_BYTES) {
                    HostLog.error("cloud snapshot file " + file + " is larger than " + MAX_SNAPSHOT_BYTES
                            + " bytes; not loaded, the game starts without it");
                    return null;
                }
                snapshot = new String(bytes, StandardCharsets.UTF_8);
            } catch (IOException e) {
                HostLog.error("cloud snapshot not read from " + file + ": " + e.getMessage());
            }
        }
        if (snapshot == null) return null;
        String trimmed = snapshot.strip();
        if (!trimmed.startsWith("{") || !trimmed.endsWith("}")) {
            HostLog.error("cloud snapshot is not a JSON object; not loaded");
            return null;
        }
        return snapshot;
    }
}

// CloudStore.java: the cloud snapshot of the desktop host, optionally kept in a file.
package com.tavelin.drelvan;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;

/** The file is replaced atomically, so a crash leaves the previous snapshot whole. */
public final class CloudStore {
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
            try {
                snapshot = Files.readString(file, StandardCharsets.UTF_8);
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

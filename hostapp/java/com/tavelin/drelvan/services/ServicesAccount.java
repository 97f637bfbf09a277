// ServicesAccount.java: the player's lasting services keys, kept in the data directory where only
// the user can read them.
package com.tavelin.drelvan.services;

import com.tavelin.drelvan.HostLog;
import com.tavelin.drelvan.versus.FlatJson;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.List;

/**
 * One file, {@code services-account.json}, mode 0600, written whole through a temporary file of
 * the same mode and a rename: {"player": ID, "keys": "KEY,KEY,..."}, the newest key first. A key
 * belongs to the server that made it, and a local server's port changes from run to run, so every
 * key kept is tried in turn; a key is never dropped for another server's sake.
 */
public final class ServicesAccount {
    public static final String FILE_NAME = "services-account.json";
    private static final int MAX_KEYS = 8;

    private final Path file;

    public ServicesAccount(Path dataDir) {
        this.file = dataDir.resolve(FILE_NAME);
    }

    public Path file() {
        return file;
    }

    /** The keys held, newest first; none when the file is missing or unreadable. */
    public List<String> keys() {
        List<String> keys = new ArrayList<>();
        if (!Files.isRegularFile(file)) return keys;
        try {
            Object kept = FlatJson.parse(Files.readString(file, StandardCharsets.UTF_8)).get("keys");
            if (kept instanceof String) {
                for (String key : ((String) kept).split(",")) {
                    if (!key.isEmpty()) keys.add(key);
                }
            }
        } catch (IOException | IllegalArgumentException e) {
            HostLog.error("the services account file " + file + " is unreadable; signing in anew");
        }
        return keys;
    }

    /** Keeps `key` as the newest, for `player`. */
    public void store(long player, String key) {
        List<String> keys = keys();
        keys.remove(key);
        keys.add(0, key);
        while (keys.size() > MAX_KEYS) keys.remove(keys.size() - 1);
        Path temporary = file.resolveSibling(FILE_NAME + ".tmp");
        try {
            Files.createDirectories(file.getParent());
            Files.deleteIfExists(temporary);
            Files.createFile(temporary, PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rw-------")));
            Files.writeString(temporary, FlatJson.object("player", player, "keys", String.join(",", keys)),
                    StandardCharsets.UTF_8);
            Files.move(temporary, file, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
        } catch (IOException e) {
            HostLog.error("the services account could not be kept in " + file + ": " + e.getMessage());
        }
    }
}

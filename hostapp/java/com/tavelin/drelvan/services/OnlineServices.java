// OnlineServices.java: sign-in, scores and the cloud snapshot through the game services, off the
// engine thread, with every answer handed back through the callback queue.
package com.tavelin.drelvan.services;

import com.tavelin.drelvan.CallbackQueue;
import com.tavelin.drelvan.HostLog;
import java.net.URI;
import java.nio.charset.StandardCharsets;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ScheduledFuture;
import java.util.concurrent.ScheduledThreadPoolExecutor;
import java.util.concurrent.TimeUnit;

/**
 * One worker thread keeps the calls in the order the game made them (a category score before its
 * sum, one snapshot after another). A server that cannot be reached leaves the game offline with a
 * clear line; nothing it answers ever replaces newer progress (the module applies only newer groups).
 *
 * <p>A score or snapshot refused for now (429, a server fault, no connection) is kept in
 * {@link UnsentWrites} and sent again after the server's Retry-After, or after a backoff that
 * doubles from {@link #FIRST_RESEND_SECONDS} to {@link #MAX_RESEND_SECONDS}; while some wait, newer
 * ones join them rather than go ahead, so the server is not pressed and the order holds. The scores
 * left at exit wait in the data directory for the next sign-in; a snapshot left is logged as lost
 * (the next save writes the whole progress again).
 */
public final class OnlineServices implements ServicesSession {
    private static final int MAX_NAME_BYTES = 32;
    private static final int MAX_MERGES = 3;
    private static final long FINISH_SECONDS = 5;
    public static final long FIRST_RESEND_SECONDS = 1;
    public static final long MAX_RESEND_SECONDS = 120;

    private final ServicesClient client;
    private final ServicesAccount account;
    private final String name;
    private final String nation;
    private final ScheduledThreadPoolExecutor worker = new ScheduledThreadPoolExecutor(1, task -> {
        Thread thread = new Thread(task, "game-services");
        thread.setDaemon(true);
        return thread;
    });
    private volatile String token;
    private volatile boolean signingIn;
    private volatile long player;
    private long snapshotVersion;  // worker thread only, as the next field
    private String snapshotSeen = "";  // the stored snapshot at that version: the base of a merge
    private final UnsentWrites unsent;  // worker thread only (made before it starts), as the next two
    private ScheduledFuture<?> resend;
    private int resendAttempts;

    public OnlineServices(ServicesClient client, ServicesAccount account, String name, String nation) {
        worker.setExecuteExistingDelayedTasksAfterShutdownPolicy(false);
        this.client = client;
        this.account = account;
        this.unsent = new UnsentWrites(account.file().resolveSibling(UnsentWrites.FILE_NAME));
        this.name = displayName(name);
        this.nation = nation == null || nation.length() != 2 ? "" : nation;
    }

    @Override
    public String token() {
        return token;
    }

    public boolean signedIn() {
        return token != null;
    }

    /** Signs in (creating the player the first time), loads the server's snapshot, then reports. */
    public void signIn() {
        signingIn = true;
        worker.execute(() -> {
            boolean ok = false;
            try {
                ServicesClient.SignIn in = signInWithKey();
                token = in.token;
                player = in.player;
                HostLog.info("signed in to the game services at " + client.base() + " as player " + in.player);
                ServicesClient.Snapshot stored = client.snapshot(in.token);
                snapshotVersion = stored.version;
                snapshotSeen = stored.data;
                if (stored.version > 0 && !stored.data.isEmpty()) {
                    String data = stored.data;
                    CallbackQueue.post(activity -> activity.doneLoadSnapshot(data));
                }
                ok = true;
                if (!unsent.isEmpty() && resend == null) sendUnsent();
            } catch (ServicesException e) {
                token = null;
                HostLog.error("sign-in failed: " + e.getMessage() + "; the game goes on offline");
            }
            signingIn = false;
            boolean signedIn = ok;
            CallbackQueue.post(activity -> activity.doneLoginCode(signedIn));
        });
    }

    private ServicesClient.SignIn signInWithKey() throws ServicesException {
        List<String> keys = account.keys();
        for (String key : keys) {
            try {
                ServicesClient.SignIn known = client.signIn(name, nation, key);
                account.store(known.player, key);
                return known;
            } catch (ServicesException e) {
                if (e.status != 401 && e.status != 400) throw e;
            }
        }
        if (!keys.isEmpty()) HostLog.error("this server knows none of the kept players; signing up as a new one");
        ServicesClient.SignIn created = client.signIn(name, nation, null);
        if (created.key != null) account.store(created.player, created.key);
        return created;
    }

    public void signOut() {
        worker.execute(() -> {
            String ending = token;
            token = null;
            if (ending == null) return;
            try {
                client.signOut(ending);
                HostLog.info("signed out of the game services");
            } catch (ServicesException e) {
                HostLog.error("sign-out not confirmed: " + e.getMessage());
            }
        });
    }

    /** Queued behind a sign-in still under way, so a score made meanwhile is kept too. */
    public void submitScore(int board, int score) {
        if (token == null && !signingIn) return;
        worker.execute(() -> {
            String current = token;
            if (current == null) return;
            if (!unsent.isEmpty()) {
                keepScore(board, score);
                return;
            }
            try {
                client.submitScore(current, board, score);
            } catch (ServicesException e) {
                if (!e.worthRetrying()) {
                    HostLog.error("score " + score + " for board " + board + " not kept: " + e.getMessage());
                    return;
                }
                keepScore(board, score);
                sendLater(e, "score " + score + " for board " + board);
            }
        });
    }

    private void keepScore(int board, int score) {
        if (!unsent.keepScore(player, board, score)) {
            HostLog.error("score " + score + " for board " + board + " not kept: too many boards wait to be sent");
        }
    }

    /**
     * Writes the snapshot on the version last seen. A stale version means another device wrote
     * meanwhile: the two are merged, the merge is written on the stored version, and handed to the
     * game, which takes only the groups newer than its own.
     */
    public void saveSnapshot(String text) {
        if (token == null && !signingIn) return;
        worker.execute(() -> {
            String current = token;
            if (current == null) return;
            if (!unsent.isEmpty()) {
                unsent.keepSnapshot(player, text);
                return;
            }
            try {
                writeSnapshot(current, text);
            } catch (ServicesException e) {
                if (!e.worthRetrying()) {
                    HostLog.error("cloud snapshot not written: " + e.getMessage());
                    return;
                }
                unsent.keepSnapshot(player, text);
                sendLater(e, "the cloud snapshot");
            }
        });
    }

    private void writeSnapshot(String current, String text) throws ServicesException {
        String data = text;
        long base = snapshotVersion;
        for (int attempt = 0; attempt <= MAX_MERGES; attempt++) {
            ServicesClient.Write write = client.putSnapshot(current, base, data);
            if (write.applied) {
                snapshotVersion = write.stored.version;
                snapshotSeen = data;
                if (!data.equals(text)) {
                    String merged = data;
                    CallbackQueue.post(activity -> activity.doneLoadSnapshot(merged));
                }
                return;
            }
            HostLog.info("cloud snapshot changed on another device (version " + write.stored.version + "); merging");
            data = SnapshotMerge.merge(snapshotSeen, data, write.stored.data);
            snapshotSeen = write.stored.data;
            base = write.stored.version;
        }
        HostLog.error("cloud snapshot not written: it keeps changing elsewhere");
    }

    // The server's Retry-After when it gave one (within the longest backoff), else the backoff.
    private void sendLater(ServicesException e, String what) {
        long backoff = Math.min(MAX_RESEND_SECONDS, FIRST_RESEND_SECONDS << Math.min(resendAttempts, 7));
        long delay = e.retryAfterSeconds >= 0 ? Math.min(Math.max(e.retryAfterSeconds, 1), MAX_RESEND_SECONDS)
                                              : backoff;
        resendAttempts++;
        HostLog.error(what + " not kept for now (" + e.getMessage() + "); sending again in " + delay + " s");
        if (resend != null) resend.cancel(false);
        resend = worker.schedule(this::resendDue, delay, TimeUnit.SECONDS);
    }

    private void resendDue() {
        resend = null;
        sendUnsent();
    }

    // Waits for a sign-in while signed out; a different player's sign-in drops what was kept.
    private void sendUnsent() {
        ServicesException failed = trySendUnsent();
        if (failed == null) {
            resendAttempts = 0;
        } else {
            sendLater(failed, "what waits to be sent");
        }
    }

    /** Sends what was kept, stopping at the first refusal worth retrying, which it answers. */
    private ServicesException trySendUnsent() {
        String current = token;
        if (current == null || unsent.isEmpty()) return null;
        if (unsent.player() != player) {
            HostLog.error("scores and snapshot kept for player " + unsent.player() + " dropped: player "
                    + player + " signed in");
            unsent.clear();
            return null;
        }
        for (Map.Entry<Integer, Integer> score : unsent.scores().entrySet()) {
            String what = "score " + score.getValue() + " for board " + score.getKey();
            try {
                client.submitScore(current, score.getKey(), score.getValue());
                HostLog.info(what + " sent again");
            } catch (ServicesException e) {
                if (e.worthRetrying()) return e;
                HostLog.error(what + " not kept: " + e.getMessage());
            }
            unsent.scoreSent(score.getKey(), score.getValue());
        }
        String snapshot = unsent.snapshot();
        if (snapshot == null) return null;
        try {
            writeSnapshot(current, snapshot);
            HostLog.info("cloud snapshot sent again");
        } catch (ServicesException e) {
            if (e.worthRetrying()) return e;
            HostLog.error("cloud snapshot not written: " + e.getMessage());
        }
        unsent.snapshotSent(snapshot);
        return null;
    }

    /** The player's page while signed in, else the leaderboards. */
    public URI achievementsPage() {
        return token != null ? client.page("/player/" + player) : leaderboardsPage();
    }

    /** One of the server's pages, by its path. */
    public URI page(String path) {
        return client.page(path);
    }

    public URI leaderboardsPage() {
        return client.page("/leaderboards");
    }

    /** Waits a little for the calls still queued, so a score made just before quitting is kept. */
    public void finish() {
        worker.execute(() -> {
            if (resend != null) resend.cancel(false);
            resend = null;
            ServicesException failed = trySendUnsent();
            if (failed != null) HostLog.error("the last try before exit failed: " + failed.getMessage());
            int scores = unsent.scores().size();
            if (scores > 0) {
                HostLog.error((scores == 1 ? "1 score" : scores + " scores") + " not yet on the game services; kept in "
                        + unsent.file() + " for the next sign-in");
            }
            if (unsent.snapshot() != null) {
                HostLog.error("the cloud snapshot never reached the game services; the next save writes it again");
            }
        });
        worker.shutdown();
        try {
            if (!worker.awaitTermination(FINISH_SECONDS, TimeUnit.SECONDS)) {
                HostLog.error("the game services did not answer before exit; the last calls are lost");
            }
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    /** The name cut to what the server takes (whole characters, at most 32 bytes); "Player" when empty. */
    public static String displayName(String wanted) {
        String clean = wanted == null ? "" : wanted.replaceAll("\\p{Cntrl}", "").strip();
        StringBuilder out = new StringBuilder();
        int bytes = 0;
        for (int i = 0; i < clean.length();) {
            int codePoint = clean.codePointAt(i);
            String one = new String(Character.toChars(codePoint));
            int size = one.getBytes(StandardCharsets.UTF_8).length;
            if (bytes + size > MAX_NAME_BYTES) break;
            out.append(one);
            bytes += size;
            i += Character.charCount(codePoint);
        }
        return out.length() == 0 ? "Player" : out.toString();
    }
}

// VersusClient.java: the host's side of online versus: matching requests, the room's relay both
// ways, heartbeats, and resuming the seat after a dropped connection.
package com.tavelin.drelvan.versus;

import com.tavelin.drelvan.HostLog;
import java.net.URI;
import java.net.http.HttpClient;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.ScheduledFuture;
import java.util.concurrent.ThreadLocalRandom;
import java.util.concurrent.TimeUnit;
import java.util.function.Supplier;

/**
 * All state lives on one thread of its own; the engine thread only hands host messages over, and
 * what the game must hear goes back through {@link GameSide} (the callback queue).
 *
 * <p>The game enters a match only through an accepted invitation while signed in (a request signs
 * in first, and the first hello waits a little for the services token), after which it sends 110 and
 * offers its word and category (60, 61). A quick match or a joined code reports the acceptance at
 * once, so the game shows its matching screen while the server looks; a created invitation reports
 * it when the friend arrives. Offers made before the room exists wait for it, and the room's
 * messages wait for the game's 110, so neither side loses what the other sent early.
 */
public final class VersusClient implements PlaySocket.Events {
    public static final int HEARTBEAT_MILLIS = 2000;
    /** Nothing heard for this long (pongs come every heartbeat) means the link is gone. */
    public static final int SILENCE_MILLIS = 6000;
    public static final int FIRST_RETRY_MILLIS = 200;
    public static final int MAX_RETRY_MILLIS = 5000;
    /** Messages kept for a game or a room that is not there yet. */
    public static final int MAX_HELD = 64;
    public static final int CODE_LENGTH = 6;
    public static final String CODE_LETTERS = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
    public static final String CODE_PROMPT = "Friend's code (Enter joins, Esc gives up)";
    private static final int SHUTDOWN_WAIT_MILLIS = 1000;
    /** How long a first connection waits for a sign-in under way, so its hello carries the token. */
    public static final int SIGN_IN_WAIT_MILLIS = 3000;
    private static final int SIGN_IN_POLL_MILLIS = 50;
    /** How long a formed room waits for the game to take the match (host message 110). */
    public static final int JOIN_WAIT_MILLIS = 30000;
    /** The server's own words shown to the player are cut to this many characters. */
    public static final int MAX_SERVER_TEXT = 100;
    private static final byte[] OPPONENT_LEFT = {'j'};
    private static final byte[] MATCH_FAILED = {'l'};

    private enum Phase { IDLE, QUEUED, INVITING, JOINING, IN_ROOM }

    private enum Link { DOWN, CONNECTING, HELLO, RESUMING, READY }

    private final ScheduledExecutorService thread;
    // Made on the first connection, on the client's thread: building one sets up TLS, half a second.
    private HttpClient http;
    private final URI uri;
    private final GameSide game;
    private final String name;
    private final String nation;
    private final Supplier<String> token;
    private final CountDownLatch closedForGood = new CountDownLatch(1);

    private int wins;
    private int losses;
    private PlaySocket socket;
    private Link link = Link.DOWN;
    private String seat;
    private Object room;
    private RoomSequence sequence;
    private Phase phase = Phase.IDLE;
    private String request;
    private boolean acceptReported;
    private boolean gameJoined;
    private final List<byte[]> heldForGame = new ArrayList<>();
    private final List<int[]> heldForRoom = new ArrayList<>();
    /** Control messages that go once, as soon as the link is ready (a request goes again on every link). */
    private final List<String> once = new ArrayList<>();
    private long lastHeard;
    private int attempt;
    private ScheduledFuture<?> heartbeat;
    private ScheduledFuture<?> retry;
    private boolean shutDown;

    /** {@code token} answers the services token while signed in, else null. */
    public VersusClient(URI uri, GameSide game, String name, String nation, Supplier<String> token) {
        this.uri = uri;
        this.game = game;
        this.name = name;
        this.nation = nation;
        this.token = token;
        this.thread = Executors.newSingleThreadScheduledExecutor(r -> {
            Thread t = new Thread(r, "versus");
            t.setDaemon(true);
            return t;
        });
    }

    /**
     * The play socket's address from a --server value: ws:// or wss://, or http:// or https:// for
     * the same port; "/play" when no path is given. IllegalArgumentException for anything else.
     */
    public static URI playUri(String server) {
        URI given;
        try {
            given = new URI(server.trim());
        } catch (java.net.URISyntaxException e) {
            throw new IllegalArgumentException("--server needs an address like ws://HOST:PORT, got " + server);
        }
        String scheme = given.getScheme() == null ? "" : given.getScheme().toLowerCase(Locale.ROOT);
        String socketScheme;
        switch (scheme) {
            case "ws":
            case "http":
                socketScheme = "ws";
                break;
            case "wss":
            case "https":
                socketScheme = "wss";
                break;
            default:
                throw new IllegalArgumentException("--server needs ws://, wss://, http:// or https://, got " + server);
        }
        if (given.getHost() == null || given.getQuery() != null || given.getFragment() != null) {
            throw new IllegalArgumentException("--server needs a host and no query, got " + server);
        }
        String path = given.getPath() == null || given.getPath().isEmpty() || given.getPath().equals("/")
                ? "/play" : given.getPath();
        try {
            return new URI(socketScheme, null, given.getHost(), given.getPort(), path, null, null);
        } catch (java.net.URISyntaxException e) {
            throw new IllegalArgumentException("--server: " + e.getMessage());
        }
    }

    /** A typed code in the form the server uses (upper case, no spaces), or null when it cannot be one. */
    public static String normalCode(String typed) {
        String code = typed.replaceAll("[\\s-]", "").toUpperCase(Locale.ROOT);
        if (code.length() != CODE_LENGTH) return null;
        for (int i = 0; i < code.length(); i++) {
            if (CODE_LETTERS.indexOf(code.charAt(i)) < 0) return null;
        }
        return code;
    }

    public void quickMatch() {
        thread.execute(() -> start(Phase.QUEUED, FlatJson.object("t", "quick"), "Looking for an opponent..."));
    }

    public void invite() {
        thread.execute(() -> start(Phase.INVITING, FlatJson.object("t", "invite"), "Creating an invitation..."));
    }

    public void join(String typed) {
        thread.execute(() -> {
            String code = normalCode(typed);
            if (code == null) {
                game.status("\"" + typed + "\" is not an invitation code (" + CODE_LENGTH + " letters and digits)");
                return;
            }
            start(Phase.JOINING, FlatJson.object("t", "join", "code", code), "Joining " + code + "...");
        });
    }

    public void decline(String typed) {
        thread.execute(() -> {
            String code = normalCode(typed);
            if (code == null) {
                game.status("\"" + typed + "\" is not an invitation code");
                return;
            }
            once.add(FlatJson.object("t", "decline", "code", code));
            sendWhenReady(null);
            game.status("Invitation " + code + " declined");
        });
    }

    /** Leaves the queue or withdraws the invitation; a running room is left through the game. */
    public void cancel() {
        thread.execute(() -> {
            boolean waiting = acceptReported && phase != Phase.IDLE && phase != Phase.IN_ROOM;
            cancelRequest();
            // The game's matching screen would wait for its own time limit otherwise.
            if (waiting) toGame(MATCH_FAILED);
        });
    }

    /** Asks the player for a friend's code; the answer comes back through {@link #typed}. */
    public void askForCode() {
        game.askText(CODE_PROMPT, CODE_LENGTH + 2);
    }

    /** What the player typed when asked; empty when they gave up. */
    public void typed(String text) {
        if (!text.isBlank()) join(text);
    }

    /** A host message of the game (engine thread). */
    public void hostMessage(int code, int a, int b) {
        thread.execute(() -> fromGame(code, a, b));
    }

    /** Closes the connection cleanly (the room hears of a clean leave) and stops the client's thread. */
    public void shutdown() {
        thread.execute(() -> {
            shutDown = true;
            if (retry != null) retry.cancel(false);
            if (socket != null) {
                socket.close(PlaySocket.NORMAL_CLOSURE, "game closed");
            } else {
                closedForGood.countDown();
            }
        });
        try {
            closedForGood.await(SHUTDOWN_WAIT_MILLIS, TimeUnit.MILLISECONDS);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
        thread.shutdownNow();
    }

    // ---- requests ----

    private void start(Phase wanted, String message, String status) {
        if (phase != Phase.IDLE) {
            game.status(phase == Phase.IN_ROOM ? "A versus game is on: leave it first"
                    : "Already waiting for a match (F5 cancels)");
            return;
        }
        phase = wanted;
        request = message;
        heldForRoom.clear();
        acceptReported = false;
        boolean signingIn = game.signIn();
        if (wanted != Phase.INVITING) reportAccept();
        game.status(status);
        if (signingIn && link == Link.DOWN) {
            awaitToken(System.nanoTime() + TimeUnit.MILLISECONDS.toNanos(SIGN_IN_WAIT_MILLIS));
        } else {
            sendWhenReady(message);
        }
    }

    // The request itself goes at the welcome; this only holds the connection back a little.
    private void awaitToken(long deadline) {
        String signed = token.get();
        if (signed == null && System.nanoTime() < deadline && !shutDown) {
            thread.schedule(() -> awaitToken(deadline), SIGN_IN_POLL_MILLIS, TimeUnit.MILLISECONDS);
            return;
        }
        sendWhenReady(null);
    }

    private void cancelRequest() {
        if (phase == Phase.IDLE || phase == Phase.IN_ROOM) return;
        sendWhenReady(FlatJson.object("t", "cancel"));
        phase = Phase.IDLE;
        request = null;
        game.status("Matching stopped");
    }

    private void reportAccept() {
        acceptReported = true;
        gameJoined = false;
        heldForGame.clear();
        game.acceptedInvitation();
    }

    private void failMatch(String why) {
        phase = Phase.IDLE;
        request = null;
        game.status(why);
        if (acceptReported) toGame(MATCH_FAILED);
    }

    // ---- the game's messages ----

    private void fromGame(int code, int a, int b) {
        switch (code) {
            case 110:
                gameJoined = true;
                for (byte[] message : heldForGame) game.roomMessage(message);
                heldForGame.clear();
                return;
            case 115:
                if (phase == Phase.IN_ROOM) {
                    relay(56, 33, 0);
                    roomOver();
                } else {
                    cancelRequest();
                }
                return;
            case 117:
                wins = a;
                losses = b;
                if (phase == Phase.IN_ROOM) relay(code, a, b);
                return;
            case 60:
            case 61:
            case 62:
            case 54:
            case 55:
            case 56:
                break;
            default:
                return;
        }
        if (phase == Phase.IN_ROOM) {
            relay(code, a, b);
            if (code == 56) {
                roomOver();
                game.status("");
            }
        } else if (phase != Phase.IDLE) {
            if (code == 56) {
                cancelRequest();
            } else if (heldForRoom.size() < MAX_HELD) {
                heldForRoom.add(new int[] {code, a, b});
            }
        }
    }

    private void relay(int code, int a, int b) {
        byte[] frame = sequence.send(code, a, b);
        if (frame == null) {
            roomLost("The room fell too far behind");
            return;
        }
        // While the link is down the frame waits in the sequence and goes after the resume.
        if (link == Link.READY) socket.sendBinary(frame);
    }

    private void roomOver() {
        phase = Phase.IDLE;
        room = null;
        sequence = null;
        request = null;
    }

    private void roomLost(String why) {
        game.status(why);
        toGame(OPPONENT_LEFT);
        roomOver();
    }

    private void toGame(byte[] message) {
        if (acceptReported && !gameJoined) {
            if (heldForGame.size() < MAX_HELD) heldForGame.add(message);
            return;
        }
        game.roomMessage(message);
    }

    // ---- the server's messages ----

    @Override
    public void text(PlaySocket from, String text) {
        if (from != socket) return;
        lastHeard = System.nanoTime();
        Map<String, Object> message;
        try {
            message = FlatJson.parse(text);
        } catch (IllegalArgumentException e) {
            HostLog.error("versus: unreadable message from the server (" + e.getMessage() + ")");
            return;
        }
        String type = String.valueOf(message.get("t"));
        switch (type) {
            case "welcome":
                seat = stringOf(message.get("seat"));
                link = Link.READY;
                attempt = 0;
                if (request != null) socket.sendText(request);
                for (String control : once) socket.sendText(control);
                once.clear();
                break;
            case "resumed":
                resumed(message);
                break;
            case "queued":
                game.status("Looking for an opponent...");
                break;
            case "invited":
                String code = stringOf(message.get("code"));
                HostLog.info("invitation code " + code);
                game.status("Invitation code: " + code + " (your friend presses F4 and types it)");
                break;
            case "declined":
                if (phase == Phase.INVITING) failMatch("Your invitation was declined");
                break;
            case "expired":
                if (phase == Phase.INVITING) failMatch("Your invitation expired");
                break;
            case "matched":
                matched(message.get("room"));
                break;
            case "pong":
                break;
            case "error":
                refused(stringOf(message.get("error")), stringOf(message.get("message")));
                break;
            default:
                HostLog.error("versus: unknown message \"" + type + "\" from the server");
                break;
        }
    }

    private void matched(Object newRoom) {
        if (phase == Phase.IDLE || phase == Phase.IN_ROOM) {
            HostLog.error("versus: a room this host did not ask for");
            return;
        }
        phase = Phase.IN_ROOM;
        room = newRoom;
        request = null;
        sequence = new RoomSequence();
        if (!acceptReported) reportAccept();
        game.status("Matched: the round starts");
        for (int[] held : heldForRoom) relay(held[0], held[1], held[2]);
        heldForRoom.clear();
        relay(117, wins, losses);
        Object formed = room;
        thread.schedule(() -> giveUpUnjoined(formed), JOIN_WAIT_MILLIS, TimeUnit.MILLISECONDS);
    }

    // A game that never takes the match (its sign-in failed, say) must not keep the opponent waiting.
    private void giveUpUnjoined(Object formed) {
        if (phase != Phase.IN_ROOM || room != formed || gameJoined) return;
        HostLog.info("versus: the game did not join the match; leaving the room");
        relay(56, 33, 0);
        roomOver();
        game.status("The match was given up: the game did not join it");
    }

    private void resumed(Map<String, Object> message) {
        Object got = message.get("got");
        List<byte[]> again = sequence == null || !(got instanceof Long) ? null : sequence.resumed((Long) got);
        if (again == null) {
            HostLog.error("versus: a resume that does not fit this room");
            socket.abort();
            roomLost("The connection to the game was lost");
            return;
        }
        link = Link.READY;
        attempt = 0;
        for (byte[] frame : again) socket.sendBinary(frame);
        game.status("Connection back");
        HostLog.info("versus: seat resumed, " + again.size() + " frames sent again");
    }

    private void refused(String error, String fullText) {
        String text = fullText.codePointCount(0, fullText.length()) > MAX_SERVER_TEXT
                ? fullText.substring(0, fullText.offsetByCodePoints(0, MAX_SERVER_TEXT)) : fullText;
        HostLog.info("versus: the server refused: " + error + " " + text);
        if (link == Link.RESUMING) {
            roomLost("The game could not be resumed");
        } else if (phase == Phase.QUEUED || phase == Phase.JOINING || phase == Phase.INVITING) {
            failMatch(text.isEmpty() ? error : text);
        } else {
            game.status(text.isEmpty() ? error : text);
        }
    }

    @Override
    public void binary(PlaySocket from, byte[] frame) {
        if (from != socket) return;
        lastHeard = System.nanoTime();
        if (phase != Phase.IN_ROOM || link != Link.READY) return;
        RelayFrame relayed;
        try {
            relayed = RelayFrame.decodeServer(frame);
        } catch (IllegalArgumentException e) {
            HostLog.error("versus: bad relay frame (" + e.getMessage() + ")");
            return;
        }
        switch (sequence.arrive(relayed.seq)) {
            case DUPLICATE:
                return;
            case GAP:
                // Frames went missing on the way: resume from the last one taken.
                HostLog.error("versus: relay frame " + relayed.seq + " after " + sequence.lastReceived());
                socket.abort();
                return;
            case TAKE:
                break;
        }
        if (relayed.kind == RelayFrame.KIND_OPPONENT) {
            game.opponent(relayed.wins, relayed.losses, relayed.nation, relayed.name);
            game.status("Versus " + relayed.nameText() + " (W" + relayed.wins + " L" + relayed.losses + ")");
            return;
        }
        toGame(relayed.message);
        if (relayed.message[0] == 'j' || relayed.message[0] == 'l') {
            roomOver();
            game.status(relayed.message[0] == 'j' ? "The opponent left" : "No match could be formed");
        }
    }

    @Override
    public void closed(PlaySocket from, int code, String reason) {
        if (from != socket) return;
        boolean wasResuming = link == Link.RESUMING;
        socket = null;
        link = Link.DOWN;
        if (heartbeat != null) heartbeat.cancel(false);
        if (shutDown) {
            closedForGood.countDown();
            return;
        }
        HostLog.info("versus: connection closed (" + code + (reason.isEmpty() ? "" : ", " + reason) + ")");
        if (wasResuming && code == 1008) {
            roomLost("The game could not be resumed");
            return;
        }
        if (phase == Phase.IDLE) return;
        if (phase == Phase.IN_ROOM) game.status("Connection lost, reconnecting...");
        scheduleReconnect();
    }

    // ---- the link ----

    /** Sends now on a ready link (null: only what waits); otherwise makes sure one is coming. */
    private void sendWhenReady(String message) {
        if (link == Link.READY) {
            for (String control : once) socket.sendText(control);
            once.clear();
            if (message != null) socket.sendText(message);
        } else if (link == Link.DOWN && retry == null) {
            connect();
        }
    }

    private void connect() {
        retry = null;
        if (shutDown || link != Link.DOWN) return;
        link = Link.CONNECTING;
        if (http == null) http = HttpClient.newBuilder().executor(thread).build();
        PlaySocket.connect(http, uri, thread, this).whenCompleteAsync((opened, error) -> {
            if (shutDown) {
                if (opened != null) opened.abort();
                return;
            }
            if (error != null) {
                link = Link.DOWN;
                HostLog.info("versus: cannot reach " + uri + " (" + error.getMessage() + ")");
                if (phase == Phase.IDLE && once.isEmpty()) {
                    game.status("Cannot reach the server");
                    return;
                }
                game.status("Cannot reach the server, retrying...");
                scheduleReconnect();
                return;
            }
            opened(opened);
        }, thread);
    }

    private void opened(PlaySocket opened) {
        socket = opened;
        lastHeard = System.nanoTime();
        heartbeat = thread.scheduleAtFixedRate(this::beat, HEARTBEAT_MILLIS, HEARTBEAT_MILLIS, TimeUnit.MILLISECONDS);
        if (phase == Phase.IN_ROOM && seat != null) {
            link = Link.RESUMING;
            socket.sendText(FlatJson.object("t", "resume", "seat", seat, "room", room, "last", sequence.lastReceived()));
            return;
        }
        link = Link.HELLO;
        String signedToken = token.get();
        socket.sendText(signedToken == null || signedToken.isEmpty()
                ? FlatJson.object("t", "hello", "name", name, "nation", nation, "wins", wins, "losses", losses)
                : FlatJson.object("t", "hello", "name", name, "nation", nation, "wins", wins, "losses", losses,
                        "token", signedToken));
    }

    private void beat() {
        if (socket == null) return;
        if (System.nanoTime() - lastHeard > TimeUnit.MILLISECONDS.toNanos(SILENCE_MILLIS)) {
            HostLog.info("versus: the server went silent");
            socket.abort();
            return;
        }
        socket.sendText(FlatJson.object("t", "ping"));
    }

    private void scheduleReconnect() {
        if (retry != null || shutDown) return;
        int delay = Math.min(MAX_RETRY_MILLIS, FIRST_RETRY_MILLIS << Math.min(attempt, 5));
        delay += ThreadLocalRandom.current().nextInt(delay / 4 + 1);
        attempt++;
        retry = thread.schedule(this::connect, delay, TimeUnit.MILLISECONDS);
    }

    private static String stringOf(Object value) {
        return value == null ? "" : String.valueOf(value);
    }
}

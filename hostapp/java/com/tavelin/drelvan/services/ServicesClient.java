// ServicesClient.java: the HTTP calls of the game services (docs/server.md), one blocking call each.
package com.tavelin.drelvan.services;

import com.tavelin.drelvan.versus.FlatJson;
import java.io.IOException;
import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.charset.StandardCharsets;
import java.time.Duration;
import java.util.Map;

/** Every failure is a {@link ServicesException} whose message a player can read. */
public final class ServicesClient {
    private static final Duration CONNECT_TIMEOUT = Duration.ofSeconds(3);
    private static final Duration REQUEST_TIMEOUT = Duration.ofSeconds(5);

    /** The answer to a sign-in; {@code key} is null unless the player was just created. */
    public static final class SignIn {
        public final long player;
        public final String token;
        public final String key;

        SignIn(long player, String token, String key) {
            this.player = player;
            this.token = token;
            this.key = key;
        }
    }

    /** A stored snapshot: its version and text. */
    public static final class Snapshot {
        public final long version;
        public final String data;

        Snapshot(long version, String data) {
            this.version = version;
            this.data = data;
        }
    }

    /** A snapshot write: applied (the new version), or refused as stale with what is stored. */
    public static final class Write {
        public final boolean applied;
        public final Snapshot stored;

        Write(boolean applied, Snapshot stored) {
            this.applied = applied;
            this.stored = stored;
        }
    }

    private final URI base;
    // Made on the first call: building one sets up TLS, which costs the engine thread half a second.
    private HttpClient http;

    /** {@code base}: http://HOST:PORT or https://HOST:PORT of the server. */
    public ServicesClient(URI base) {
        this.base = base;
    }

    private synchronized HttpClient http() {
        if (http == null) http = HttpClient.newBuilder().connectTimeout(CONNECT_TIMEOUT).build();
        return http;
    }

    /** The services' address of a play-socket address: ws becomes http, wss https, the path dropped. */
    public static URI baseOf(URI playSocket) {
        String scheme = "wss".equalsIgnoreCase(playSocket.getScheme()) ? "https" : "http";
        return URI.create(scheme + "://" + playSocket.getRawAuthority());
    }

    public URI base() {
        return base;
    }

    public URI page(String path) {
        return base.resolve(path);
    }

    /** {@code key} null creates a new player. */
    public SignIn signIn(String name, String nation, String key) throws ServicesException {
        String body = key == null ? FlatJson.object("name", name, "nation", nation)
                                  : FlatJson.object("name", name, "nation", nation, "key", key);
        Map<String, Object> answer = expect(send("POST", "/api/signin", body, null), 200);
        Object key2 = answer.get("key");
        return new SignIn(number(answer, "player"), text(answer, "token"), key2 instanceof String ? (String) key2 : null);
    }

    public void signOut(String token) throws ServicesException {
        send("POST", "/api/signout", null, token);
    }

    public void submitScore(String token, int board, int score) throws ServicesException {
        Reply reply = send("POST", "/api/scores", FlatJson.object("board", board, "score", score), token);
        if (reply.status != 200) throw refused(reply);
    }

    public Snapshot snapshot(String token) throws ServicesException {
        Map<String, Object> answer = expect(send("GET", "/api/snapshot", null, token), 200);
        return new Snapshot(number(answer, "version"), text(answer, "data"));
    }

    public Write putSnapshot(String token, long base, String data) throws ServicesException {
        Reply reply = send("PUT", "/api/snapshot", FlatJson.object("base", base, "data", data), token);
        if (reply.status == 409) {
            Map<String, Object> stored = parse(reply);
            return new Write(false, new Snapshot(number(stored, "version"), text(stored, "data")));
        }
        Map<String, Object> answer = expect(reply, 200);
        return new Write(true, new Snapshot(number(answer, "version"), data));
    }

    private static final class Reply {
        final int status;
        final String body;
        final long retryAfterSeconds;

        Reply(int status, String body, long retryAfterSeconds) {
            this.status = status;
            this.body = body;
            this.retryAfterSeconds = retryAfterSeconds;
        }
    }

    private Reply send(String method, String path, String body, String token) throws ServicesException {
        HttpRequest.Builder request = HttpRequest.newBuilder(base.resolve(path)).timeout(REQUEST_TIMEOUT);
        if (token != null) request.header("Authorization", "Bearer " + token);
        if (body != null) {
            request.header("Content-Type", "application/json");
            request.method(method, HttpRequest.BodyPublishers.ofString(body, StandardCharsets.UTF_8));
        } else {
            request.method(method, HttpRequest.BodyPublishers.noBody());
        }
        try {
            HttpResponse<String> response =
                    http().send(request.build(), HttpResponse.BodyHandlers.ofString(StandardCharsets.UTF_8));
            return new Reply(response.statusCode(), response.body(),
                    retryAfter(response.headers().firstValue("Retry-After").orElse("")));
        } catch (IOException e) {
            throw new ServicesException("the game services at " + base + " cannot be reached ("
                    + (e.getMessage() == null ? e.getClass().getSimpleName() : e.getMessage()) + ")", 0);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new ServicesException("interrupted", 0);
        }
    }

    /** Seconds of a Retry-After header; -1 when absent or not a plain count (a date is not used). */
    static long retryAfter(String header) {
        String value = header.strip();
        if (value.isEmpty() || value.length() > 9 || !value.chars().allMatch(Character::isDigit)) return -1;
        return Long.parseLong(value);
    }

    private static Map<String, Object> expect(Reply reply, int status) throws ServicesException {
        if (reply.status != status) throw refused(reply);
        return parse(reply);
    }

    private static Map<String, Object> parse(Reply reply) throws ServicesException {
        try {
            return FlatJson.parse(reply.body);
        } catch (IllegalArgumentException e) {
            throw new ServicesException("the game services answered something unreadable", reply.status);
        }
    }

    private static ServicesException refused(Reply reply) {
        String message = "HTTP " + reply.status;
        try {
            Object text = FlatJson.parse(reply.body).get("message");
            if (text instanceof String) message = (String) text + " (HTTP " + reply.status + ")";
        } catch (IllegalArgumentException e) {
            // the status alone says enough
        }
        return new ServicesException("the game services refused: " + message, reply.status, reply.retryAfterSeconds);
    }

    private static long number(Map<String, Object> answer, String key) throws ServicesException {
        Object value = answer.get(key);
        if (!(value instanceof Long)) throw new ServicesException("the answer lacks \"" + key + "\"", 200);
        return (Long) value;
    }

    private static String text(Map<String, Object> answer, String key) throws ServicesException {
        Object value = answer.get(key);
        if (!(value instanceof String)) throw new ServicesException("the answer lacks \"" + key + "\"", 200);
        return (String) value;
    }
}

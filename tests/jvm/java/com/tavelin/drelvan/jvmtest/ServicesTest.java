// ServicesTest.java: the game-services pieces of the host that need no server: the three-way
// snapshot merge, the kept keys and their file's mode, display names, server addresses, an
// unreachable server, and what waits to be sent again, in this run or the next (the refusals from a
// stand-in that answers exactly as docs/server.md describes).
package com.tavelin.drelvan.jvmtest;

import com.sun.net.httpserver.HttpExchange;
import com.sun.net.httpserver.HttpHandler;
import com.sun.net.httpserver.HttpServer;
import com.tavelin.drelvan.services.OnlineServices;
import com.tavelin.drelvan.services.ServicesAccount;
import com.tavelin.drelvan.services.ServicesClient;
import com.tavelin.drelvan.services.ServicesException;
import com.tavelin.drelvan.services.SnapshotMerge;
import com.tavelin.drelvan.services.UnsentWrites;
import com.tavelin.drelvan.versus.FlatJson;
import java.io.IOException;
import java.net.InetSocketAddress;
import java.net.ServerSocket;
import java.net.URI;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicBoolean;

public final class ServicesTest {
    private ServicesTest() {}

    private static Map<String, Object> merged(String base, String mine, String theirs) {
        return FlatJson.parse(SnapshotMerge.merge(base, mine, theirs));
    }

    public static void main(String[] args) throws Exception {
        Checks t = new Checks();

        t.run("snapshot merge: what each device added is kept; bests by place; hints from the later change", () -> {
            String base = "{\"foodscore\":9,\"multiwin\":2,\"survivalfirst\":5,\"survivalsecond\":3,\"hintcount\":5,"
                    + "\"oftentime\":100,\"raretime\":100}";
            String mine = "{\"foodscore\":18,\"multiwin\":3,\"survivalfirst\":5,\"survivalsecond\":3,\"hintcount\":2,"
                    + "\"oftentime\":300,\"raretime\":100}";
            String theirs = "{\"foodscore\":9,\"animalscore\":7,\"multiwin\":4,\"survivalfirst\":8,"
                    + "\"survivalsecond\":5,\"hintcount\":4,\"oftentime\":200,\"raretime\":250}";
            Map<String, Object> out = merged(base, mine, theirs);
            t.equal(18L, out.get("foodscore"), "mine added 9 food stars");
            t.equal(7L, out.get("animalscore"), "theirs added 7 animal stars");
            t.equal(5L, out.get("multiwin"), "a win on each device");
            t.equal(8L, out.get("survivalfirst"), "the better first place");
            t.equal(5L, out.get("survivalsecond"), "the better second place");
            t.equal(2L, out.get("hintcount"), "the hints of the later change (mine, 300)");
            t.equal(301L, out.get("oftentime"), "newer than both, so each game takes it in");
            t.equal(251L, out.get("raretime"), "newer than both");
        });

        t.run("snapshot merge: broken, empty or unstamped texts lose nothing and invent no stamp", () -> {
            Map<String, Object> out = merged("not json", "{\"jobscore\":4}", "");
            t.equal(4L, out.get("jobscore"), "a broken base counts as empty");
            t.check(!out.containsKey("oftentime") && !out.containsKey("raretime"), "no stamp from unstamped texts");
            Map<String, Object> lower = merged("{\"foodscore\":9}", "{\"foodscore\":3}", "{\"foodscore\":9}");
            t.equal(9L, lower.get("foodscore"), "a device below the base adds nothing and takes nothing away");
            Map<String, Object> huge = merged("{}", "{\"foodscore\":2147483647}", "{\"foodscore\":2147483647}");
            t.equal(2147483647L, huge.get("foodscore"), "kept within the game's int");
        });

        t.run("kept keys: newest first, deduplicated, at most eight, in a file only the user reads", () -> {
            Path dir = Files.createTempDirectory("drelvan-account-");
            ServicesAccount account = new ServicesAccount(dir);
            t.equal(List.of(), account.keys(), "none at first");
            for (int i = 0; i < 10; i++) account.store(i, "k" + i);
            account.store(7, "k7");
            List<String> keys = account.keys();
            t.equal(8, keys.size(), "at most eight");
            t.equal("k7", keys.get(0), "the one used last comes first");
            t.equal(1, (int) keys.stream().filter("k7"::equals).count(), "no key twice");
            t.equal("rw-------", PosixFilePermissions.toString(Files.getPosixFilePermissions(account.file())), "mode");
            Files.writeString(account.file(), "{broken");
            t.equal(List.of(), new ServicesAccount(dir).keys(), "an unreadable file gives no key");
        });

        t.run("unsent writes: the best score per board, the latest snapshot, one player, a bounded count", () -> {
            UnsentWrites unsent = new UnsentWrites();
            t.check(unsent.isEmpty(), "empty at first");
            int[][] kept = {{20, 9}, {20, 4}, {26, 9}, {20, 18}};  // board, score, in the order made
            for (int[] score : kept) t.check(unsent.keepScore(7, score[0], score[1]), "kept " + score[1]);
            t.equal(new TreeMap<>(Map.of(20, 18, 26, 9)), unsent.scores(), "a lower score adds nothing");
            unsent.keepSnapshot(7, "{\"a\":1}");
            unsent.keepSnapshot(7, "{\"a\":2}");
            t.equal("{\"a\":2}", unsent.snapshot(), "the latest snapshot");

            unsent.scoreSent(20, 9);
            t.equal(18, unsent.scores().get(20), "a better score made while the older was sent stays");
            unsent.scoreSent(20, 18);
            unsent.snapshotSent("{\"a\":1}");
            t.equal("{\"a\":2}", unsent.snapshot(), "a snapshot made while the older was sent stays");
            unsent.snapshotSent("{\"a\":2}");
            unsent.scoreSent(26, 9);
            t.check(unsent.isEmpty(), "all sent");

            unsent.keepScore(7, 20, 9);
            unsent.keepScore(8, 21, 3);
            t.equal(8L, unsent.player(), "another player's score");
            t.equal(new TreeMap<>(Map.of(21, 3)), unsent.scores(), "drops the first player's");
            for (int board = 0; board < UnsentWrites.MAX_BOARDS; board++) unsent.keepScore(8, 100 + board, 1);
            t.check(!unsent.keepScore(8, 999, 5), "no more boards than the bound");
            t.check(unsent.keepScore(8, 21, 6), "a kept board still takes a better score");
            t.equal(UnsentWrites.MAX_BOARDS, unsent.scores().size(), "bounded");
        });

        t.run("unsent scores: kept in the data directory for a later start; a broken file is dropped", () -> {
            Path dir = Files.createTempDirectory("drelvan-unsent-");
            Path file = dir.resolve(UnsentWrites.FILE_NAME);
            UnsentWrites first = new UnsentWrites(file);
            first.keepScore(7, 20, 9);
            first.keepScore(7, 26, 4);
            first.keepScore(7, 20, 18);
            first.keepSnapshot(7, "{\"a\":1}");
            UnsentWrites later = new UnsentWrites(file);
            t.equal(7L, later.player(), "the player");
            t.equal(new TreeMap<>(Map.of(20, 18, 26, 4)), later.scores(), "the best per board");
            t.check(later.snapshot() == null, "no snapshot kept in the file");
            later.scoreSent(20, 18);
            t.equal(new TreeMap<>(Map.of(26, 4)), new UnsentWrites(file).scores(), "a sent score leaves the file");
            later.scoreSent(26, 4);
            t.check(!Files.exists(file), "no file once nothing waits");
            t.check(!Files.exists(dir.resolve(UnsentWrites.FILE_NAME + ".tmp")), "no temporary file left");
            String[] broken = {"{broken", "{\"player\":7}", "{\"player\":7,\"scores\":\"20:x\"}",
                               "{\"player\":\"7\",\"scores\":\"20:9\"}", "{\"player\":7,\"scores\":\"20:9:1\"}"};
            for (String text : broken) {
                Files.writeString(file, text);
                UnsentWrites read = new UnsentWrites(file);
                t.check(read.isEmpty(), "nothing read from " + text);
                t.check(!Files.exists(file), "the unreadable file is gone: " + text);
                t.check(read.keepScore(7, 20, 3), "and scores are kept again after " + text);
                t.equal(new TreeMap<>(Map.of(20, 3)), new UnsentWrites(file).scores(), "kept after " + text);
                read.scoreSent(20, 3);
            }
        });

        t.run("a score the server could not take before exit reaches it at the next start", () -> {
            List<String> taken = Collections.synchronizedList(new ArrayList<>());
            AtomicBoolean down = new AtomicBoolean(true);
            CountDownLatch arrived = new CountDownLatch(1);
            HttpServer server = servicesStandIn(x -> {
                String body = new String(x.getRequestBody().readAllBytes(), StandardCharsets.UTF_8);
                if (down.get()) {
                    answer(x, 503, "{\"error\":\"unavailable\",\"message\":\"the store is away\"}", null);
                    return;
                }
                taken.add(body);
                answer(x, 200, "{\"best\":9,\"unlocked\":[]}", null);
                arrived.countDown();
            });
            try {
                Path dir = Files.createTempDirectory("drelvan-unsent-run-");
                URI base = baseOf(server);
                OnlineServices first = new OnlineServices(new ServicesClient(base), new ServicesAccount(dir), "Ana", "KR");
                first.signIn();
                first.submitScore(20, 9);
                first.finish();
                t.check(Files.exists(dir.resolve(UnsentWrites.FILE_NAME)), "the score waits in the data directory");
                down.set(false);
                OnlineServices second = new OnlineServices(new ServicesClient(base), new ServicesAccount(dir), "Ana", "KR");
                second.signIn();
                t.check(arrived.await(10, TimeUnit.SECONDS), "sent after the next sign-in");
                second.finish();
                t.equal(List.of("{\"board\":20,\"score\":9}"), taken, "what reached the server");
                t.check(!Files.exists(dir.resolve(UnsentWrites.FILE_NAME)), "nothing waits any more");
            } finally {
                server.stop(0);
            }
        });

        t.run("a score answered 429 goes again after Retry-After; a 403 is final; a worse score joins the wait", () -> {
            List<String> scores = Collections.synchronizedList(new ArrayList<>());
            long[] refusedAt = {0, 0};
            CountDownLatch taken = new CountDownLatch(1);
            HttpServer server = servicesStandIn(x -> {
                String body = new String(x.getRequestBody().readAllBytes(), StandardCharsets.UTF_8);
                scores.add(body);
                Map<String, Object> score = FlatJson.parse(body);
                if (score.get("board").equals(21L)) {
                    answer(x, 403, "{\"error\":\"forbidden\",\"message\":\"not a board you may write\"}", null);
                } else if (refusedAt[0] == 0) {
                    refusedAt[0] = System.nanoTime();
                    answer(x, 429, "{\"error\":\"too-many\",\"message\":\"too many requests\"}", "1");
                } else {
                    refusedAt[1] = System.nanoTime();
                    answer(x, 200, "{\"best\":9,\"unlocked\":[]}", null);
                    taken.countDown();
                }
            });
            try {
                Path dir = Files.createTempDirectory("drelvan-resend-");
                URI base = baseOf(server);
                OnlineServices services =
                        new OnlineServices(new ServicesClient(base), new ServicesAccount(dir), "Ana", "KR");
                services.signIn();
                services.submitScore(21, 3);
                services.submitScore(20, 9);
                services.submitScore(20, 5);
                t.check(taken.await(10, TimeUnit.SECONDS), "the refused score went again");
                services.finish();
                t.equal(List.of("{\"board\":21,\"score\":3}", "{\"board\":20,\"score\":9}",
                                "{\"board\":20,\"score\":9}"), scores, "what reached the server, in order");
                long waited = TimeUnit.NANOSECONDS.toMillis(refusedAt[1] - refusedAt[0]);
                t.check(waited >= 950, "sent again after the 1 s asked, not before: " + waited + " ms");
            } finally {
                server.stop(0);
            }
        });

        t.run("display names: cut to 32 bytes of whole characters, control characters gone, never empty", () -> {
            t.equal("Player", displayName(""), "empty");
            t.equal("Player", displayName("\u0007\n"), "only control characters");
            t.equal("Ana María", displayName("  Ana\u0000 María "), "cleaned");
            String korean = displayName("가나다라마바사아자차카타파하");  // 3 bytes each
            t.equal(10, korean.length(), "ten whole characters fit 32 bytes");
            t.equal(32, displayName("x".repeat(40)).length(), "cut at 32");
        });

        t.run("addresses: the services live on the play socket's host and port", () -> {
            t.equal(URI.create("http://127.0.0.1:7400"), ServicesClient.baseOf(URI.create("ws://127.0.0.1:7400/play")), "ws");
            t.equal(URI.create("https://game.test:443"), ServicesClient.baseOf(URI.create("wss://game.test:443/play")), "wss");
        });

        t.run("an unreachable server: a clear error with status 0", () -> {
            int port;
            try (ServerSocket socket = new ServerSocket(0)) {
                port = socket.getLocalPort();
            }
            ServicesClient client = new ServicesClient(URI.create("http://127.0.0.1:" + port));
            try {
                client.signIn("Ana", "KR", null);
                t.fail("no error");
            } catch (ServicesException e) {
                t.equal(0, e.status, "status");
                t.check(e.getMessage().contains("cannot be reached"), "message: " + e.getMessage());
            }
        });

        t.finish();
    }

    /** A started stand-in for the game services: sign-in as player 5, no snapshot, scores answered by {@code scores}. */
    private static HttpServer servicesStandIn(HttpHandler scores) throws IOException {
        HttpServer server = HttpServer.create(new InetSocketAddress("127.0.0.1", 0), 0);
        server.createContext("/api/signin", x -> answer(x, 200, "{\"player\":5,\"token\":\"tok\",\"key\":\"k5\"}", null));
        server.createContext("/api/snapshot", x -> answer(x, 200, "{\"version\":0,\"data\":\"\"}", null));
        server.createContext("/api/scores", scores);
        server.start();
        return server;
    }

    private static URI baseOf(HttpServer server) {
        return URI.create("http://127.0.0.1:" + server.getAddress().getPort());
    }

    private static void answer(HttpExchange exchange, int status, String body, String retryAfter) throws IOException {
        byte[] bytes = body.getBytes(StandardCharsets.UTF_8);
        exchange.getResponseHeaders().add("Content-Type", "application/json");
        if (retryAfter != null) exchange.getResponseHeaders().add("Retry-After", retryAfter);
        exchange.sendResponseHeaders(status, bytes.length);
        exchange.getResponseBody().write(bytes);
        exchange.close();
    }

    private static String displayName(String wanted) {
        return OnlineServices.displayName(wanted);
    }
}

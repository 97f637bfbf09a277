// VersusTest.java: the versus client's pieces that need no server: control messages, relay frames,
// the room's numbering across a resume, server addresses, codes and the command line.
package com.tavelin.drelvan.jvmtest;

import com.tavelin.drelvan.HostOptions;
import com.tavelin.drelvan.versus.FlatJson;
import com.tavelin.drelvan.versus.RelayFrame;
import com.tavelin.drelvan.versus.RoomSequence;
import com.tavelin.drelvan.versus.VersusClient;
import java.nio.ByteBuffer;
import java.util.List;
import java.util.Locale;
import java.util.Map;

public final class VersusTest {
    private VersusTest() {}

    private static boolean refused(Runnable body) {
        try {
            body.run();
            return false;
        } catch (IllegalArgumentException e) {
            return true;
        }
    }

    public static void main(String[] args) {
        Checks t = new Checks();

        t.run("control messages: written flat and escaped, read back; malformed ones refused", () -> {
            String hello = FlatJson.object("t", "hello", "name", "Ana \"A\\\"\n", "wins", 3, "ok", true);
            t.equal("{\"t\":\"hello\",\"name\":\"Ana \\\"A\\\\\\\"\\u000a\",\"wins\":3,\"ok\":true}", hello, "written");
            Map<String, Object> back = FlatJson.parse(hello);
            t.equal("Ana \"A\\\"\n", back.get("name"), "name read back");
            t.equal(3L, back.get("wins"), "number read back");
            t.equal(Boolean.TRUE, back.get("ok"), "boolean read back");
            t.equal(Map.of("t", "invited", "code", "AB23CD", "expires", 300L),
                    FlatJson.parse(" { \"t\" : \"invited\", \"code\":\"AB\\u0032\\u0033CD\",\"expires\":300 } "),
                    "spaces and escapes");
            for (String bad : List.of("", "{", "{\"t\":}", "{\"t\":\"a\"", "{\"t\":[1]}", "{\"t\":{}}",
                    "{\"t\":\"a\"} x", "{\"t\":\"\\q\"}", "{\"t\":\"\\u12\"}", "{\"n\":99999999999999999999}",
                    "{\"t\":\"a\",}", "[1]", "{\"t\":nul}")) {
                t.check(refused(() -> FlatJson.parse(bad)), "refused: " + bad);
            }
        });

        t.run("relay frames: the client's 13 bytes; the server's two kinds; broken ones refused", () -> {
            byte[] key = RelayFrame.encodeClient(7, 62, 4, 1);
            t.equal(new byte[] {0, 0, 0, 7, 62, 0, 0, 0, 4, 0, 0, 0, 1}, key, "a key frame");
            t.equal(RelayFrame.CLIENT_FRAME_BYTES, RelayFrame.encodeClient(0xFFFFFFFFL, 117, -1, 1 << 30).length,
                    "size");
            RelayFrame agreement = RelayFrame.decodeServer(new byte[] {0, 0, 1, 2, 0, 'f', 22, 0, 'q', 17});
            t.equal(258L, agreement.seq, "number");
            t.equal(new byte[] {'f', 22, 0, 'q', 17}, agreement.message, "game message");
            byte[] name = "Ana María".getBytes(java.nio.charset.StandardCharsets.UTF_8);
            ByteBuffer opponent = ByteBuffer.allocate(5 + 9 + 2 + name.length);
            opponent.putInt(0x80000001).put((byte) 1).putInt(4).putInt(2).put((byte) 2).put((byte) 'J').put((byte) 'P')
                    .put(name);
            RelayFrame who = RelayFrame.decodeServer(opponent.array());
            t.equal(0x80000001L, who.seq, "unsigned number");
            t.equal(4, who.wins, "wins");
            t.equal(2, who.losses, "losses");
            t.equal(new byte[] {'J', 'P'}, who.nation, "nation");
            t.equal("Ana María", who.nameText(), "name");
            byte[][] broken = {
                {}, {0, 0, 0, 1}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 'b'}, {0, 0, 0, 1, 2, 'b'},
                {0, 0, 0, 1, 0, 'h', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
                {0, 0, 0, 1, 1, 0, 0, 0, 1}, {0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 2, 3, 'a', 'b', 'c'},
                {0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 2, 2, 'a'}};
            for (byte[] frame : broken) {
                t.check(refused(() -> RelayFrame.decodeServer(frame)), "refused: " + java.util.Arrays.toString(frame));
            }
        });

        t.run("room numbering: own frames go again after a resume from what the room took, once", () -> {
            RoomSequence room = new RoomSequence();
            byte[] first = room.send(60, 'q', 17);
            byte[] second = room.send(61, 22, 0);
            byte[] third = room.send(62, 4, 1);
            t.equal((byte) 3, third[3], "three sent");
            List<byte[]> again = room.resumed(1);
            t.equal(2, again.size(), "two went missing");
            t.equal(second, again.get(0), "the second first");
            t.equal(third, again.get(1), "then the third");
            t.equal(first[3], (byte) 1, "numbers from 1");
            t.equal(2, room.resumed(1).size(), "the same resume again sends the same");
            t.equal(0, room.resumed(3).size(), "all taken");
            t.check(room.resumed(2) == null, "a resume below what was confirmed does not fit");
            t.check(room.resumed(4) == null, "a resume beyond what was sent does not fit");
            byte[] fourth = room.send(54, 0, 0);
            t.equal((byte) 4, fourth[3], "numbering goes on");
        });

        t.run("room numbering: received frames taken once and in order, a gap seen", () -> {
            RoomSequence room = new RoomSequence();
            t.equal(RoomSequence.Arrival.TAKE, room.arrive(1), "first");
            t.equal(RoomSequence.Arrival.DUPLICATE, room.arrive(1), "again");
            t.equal(RoomSequence.Arrival.GAP, room.arrive(3), "a gap");
            t.equal(1L, room.lastReceived(), "the gap is not taken");
            t.equal(RoomSequence.Arrival.TAKE, room.arrive(2), "the missing one");
            t.equal(RoomSequence.Arrival.TAKE, room.arrive(3), "then the next");
            t.equal(RoomSequence.Arrival.DUPLICATE, room.arrive(0), "number 0");
        });

        t.run("room numbering: a room that never confirms stops taking frames at its limit", () -> {
            RoomSequence room = new RoomSequence();
            for (int i = 0; i < RoomSequence.MAX_UNCONFIRMED; i++) room.send(62, i % 26, 0);
            t.check(room.send(62, 0, 0) == null, "over the limit");
            t.equal(0, room.resumed(RoomSequence.MAX_UNCONFIRMED).size(), "confirmed");
            t.check(room.send(62, 0, 0) != null, "room again");
        });

        t.run("server addresses: the play socket of every accepted form; others refused", () -> {
            String[][] cases = {
                {"ws://127.0.0.1:4567", "ws://127.0.0.1:4567/play"}, {"http://host:80/", "ws://host:80/play"},
                {"https://play.example:8443", "wss://play.example:8443/play"}, {"wss://h/ws", "wss://h/ws"},
                {" WS://[::1]:9 ", "ws://[::1]:9/play"}};
            for (String[] c : cases) t.equal(c[1], VersusClient.playUri(c[0]).toString(), c[0]);
            for (String bad : List.of("ftp://h:1", "h:1", "ws://", "ws://h:1/play?x=1", "ws://h:1/#f", "ws:// h")) {
                t.check(refused(() -> VersusClient.playUri(bad)), "refused: " + bad);
            }
        });

        t.run("invitation codes: typed forms accepted, others not", () -> {
            t.equal("AB23CD", VersusClient.normalCode("ab2-3cd"), "lower case and a dash");
            t.equal("XYZ789", VersusClient.normalCode(" XYZ 789 "), "spaces");
            for (String bad : List.of("", "AB23C", "AB23CDE", "AB10CD", "ABI3CD", "AB23C!", "ÄB23CD")) {
                t.check(VersusClient.normalCode(bad) == null, "refused: " + bad);
            }
        });

        t.run("options: server, name and one start request; a request needs a server", () -> {
            HostOptions quick = HostOptions.parse(
                    new String[] {"--server", "ws://127.0.0.1:9/", "--quick-match", "--name", "Bo"}, Locale.US);
            t.equal("ws://127.0.0.1:9/play", quick.server.toString(), "--server");
            t.equal("quick", quick.startRequest, "--quick-match");
            t.equal("Bo", quick.playerName, "--name");
            HostOptions join = HostOptions.parse(new String[] {"--join", "ab23cd", "--server", "ws://h:1"}, Locale.US);
            t.equal("join", join.startRequest, "--join");
            t.equal("AB23CD", join.code, "the code");
            HostOptions offline = HostOptions.parse(new String[] {"--server", "ws://h:1", "--offline"}, Locale.US);
            t.check(offline.server == null, "--offline");
            String[][] bad = {{"--quick-match"}, {"--server", "ws://h:1", "--invite", "--quick-match"},
                {"--server", "ws://h:1", "--join", "nope"}, {"--server"}, {"--server", "h:1"}, {"--join"}};
            for (String[] line : bad) {
                t.check(refused(() -> HostOptions.parse(line, Locale.US)), "refused: " + String.join(" ", line));
            }
        });

        t.finish();
    }
}

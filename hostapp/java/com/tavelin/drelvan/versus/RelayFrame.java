// RelayFrame.java: the binary relay frames of the play socket, big-endian.
package com.tavelin.drelvan.versus;

import java.nio.ByteBuffer;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;

/**
 * Client to server: u32 seq, u8 host message code, i32 a, i32 b (13 bytes). Server to client: u32
 * seq, u8 kind, then kind 0 the byte message for the game, kind 1 the opponent (i32 wins, i32
 * losses, u8 nation length 0..2, the nation, the name in UTF-8).
 */
public final class RelayFrame {
    public static final int CLIENT_FRAME_BYTES = 13;
    public static final int KIND_MESSAGE = 0;
    public static final int KIND_OPPONENT = 1;
    private static final int HEADER_BYTES = 5;
    private static final int MAX_NATION_BYTES = 2;
    private static final int MAX_MESSAGE_BYTES = 16;

    /** The room's number of this frame for its receiver, from 1. */
    public final long seq;
    public final int kind;
    /** Kind 0: the bytes for doneGooPlayMessage. */
    public final byte[] message;
    /** Kind 1: the opponent's record, nation and name. */
    public final int wins;
    public final int losses;
    public final byte[] nation;
    public final byte[] name;

    private RelayFrame(long seq, int kind, byte[] message, int wins, int losses, byte[] nation, byte[] name) {
        this.seq = seq;
        this.kind = kind;
        this.message = message;
        this.wins = wins;
        this.losses = losses;
        this.nation = nation;
        this.name = name;
    }

    /** One host message of a versus game as the client sends it. */
    public static byte[] encodeClient(long seq, int code, int a, int b) {
        return ByteBuffer.allocate(CLIENT_FRAME_BYTES).putInt((int) seq).put((byte) code).putInt(a).putInt(b).array();
    }

    /** A frame from the server; IllegalArgumentException for one that breaks the format. */
    public static RelayFrame decodeServer(byte[] frame) {
        if (frame.length < HEADER_BYTES) throw new IllegalArgumentException("a relay frame of " + frame.length + " bytes");
        ByteBuffer in = ByteBuffer.wrap(frame);
        long seq = Integer.toUnsignedLong(in.getInt());
        int kind = in.get() & 0xff;
        if (seq == 0) throw new IllegalArgumentException("relay frame number 0");
        if (kind == KIND_MESSAGE) {
            int length = in.remaining();
            if (length < 1 || length > MAX_MESSAGE_BYTES) {
                throw new IllegalArgumentException("a game message of " + length + " bytes");
            }
            return new RelayFrame(seq, kind, Arrays.copyOfRange(frame, HEADER_BYTES, frame.length), 0, 0, null, null);
        }
        if (kind != KIND_OPPONENT) throw new IllegalArgumentException("relay frame kind " + kind);
        if (in.remaining() < 9) throw new IllegalArgumentException("a short opponent frame");
        int wins = in.getInt();
        int losses = in.getInt();
        int nationLength = in.get() & 0xff;
        if (nationLength > MAX_NATION_BYTES || in.remaining() < nationLength) {
            throw new IllegalArgumentException("an opponent nation of " + nationLength + " bytes");
        }
        byte[] nation = new byte[nationLength];
        in.get(nation);
        // A longer name is the game's to handle (it shows a stand-in), so it passes as it came.
        byte[] name = new byte[in.remaining()];
        in.get(name);
        return new RelayFrame(seq, kind, null, wins, losses, nation, name);
    }

    /** The opponent's name as text (for the host's own status line). */
    public String nameText() {
        return name == null ? "" : new String(name, StandardCharsets.UTF_8);
    }
}

// RoomSequence.java: the numbering of one room's relay frames, both ways, across dropped connections.
package com.tavelin.drelvan.versus;

import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.List;

/**
 * Own frames are numbered from 1 and kept until the room confirms them (the "got" of a resume), so
 * the ones a dropped connection swallowed go again under their first numbers. Received frames are
 * taken once, in order: a number already taken is dropped, a gap means frames were lost on the way
 * and the connection must be resumed from the last one taken.
 */
public final class RoomSequence {
    /** Unconfirmed own frames kept at most; a room that falls this far behind is given up. */
    public static final int MAX_UNCONFIRMED = 4096;

    public enum Arrival { TAKE, DUPLICATE, GAP }

    private final ArrayDeque<byte[]> unconfirmed = new ArrayDeque<>();
    private long firstUnconfirmed = 1;
    private long nextOwn = 1;
    private long lastReceived;

    /** Numbers and keeps one own host message; null when too many wait unconfirmed. */
    public byte[] send(int code, int a, int b) {
        if (unconfirmed.size() >= MAX_UNCONFIRMED) return null;
        byte[] frame = RelayFrame.encodeClient(nextOwn++, code, a, b);
        unconfirmed.addLast(frame);
        return frame;
    }

    /**
     * After a resume: the room took own frames up to {@code got}. Returns the later ones, to send
     * again in order; an impossible {@code got} (beyond what was sent) returns null.
     */
    public List<byte[]> resumed(long got) {
        if (got < firstUnconfirmed - 1 || got >= nextOwn) return null;
        while (firstUnconfirmed <= got) {
            unconfirmed.removeFirst();
            firstUnconfirmed++;
        }
        return new ArrayList<>(unconfirmed);
    }

    /** Whether a received frame is the next one, one already taken, or beyond a gap. */
    public Arrival arrive(long seq) {
        if (seq <= lastReceived) return Arrival.DUPLICATE;
        if (seq != lastReceived + 1) return Arrival.GAP;
        lastReceived = seq;
        return Arrival.TAKE;
    }

    /** The last received number taken: what a resume asks the room to go on from. */
    public long lastReceived() {
        return lastReceived;
    }
}

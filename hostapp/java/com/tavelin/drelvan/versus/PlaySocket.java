// PlaySocket.java: one WebSocket connection to the play socket, with its events on one thread.
package com.tavelin.drelvan.versus;

import java.io.ByteArrayOutputStream;
import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.WebSocket;
import java.nio.ByteBuffer;
import java.time.Duration;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.CompletionStage;
import java.util.concurrent.Executor;
import java.util.concurrent.atomic.AtomicBoolean;

/**
 * The JDK's client allows one send at a time, so sends are chained; a frame over the size limit or
 * a failed send ends the connection. Every event, the end included, reaches {@link Events} once
 * per frame through the given executor, so the owner keeps its state on that one thread.
 */
public final class PlaySocket {
    /** The largest frame either side sends. */
    public static final int MAX_FRAME_BYTES = 4096;
    public static final int NORMAL_CLOSURE = 1000;
    private static final Duration CONNECT_TIMEOUT = Duration.ofSeconds(5);

    public interface Events {
        void text(PlaySocket socket, String text);

        void binary(PlaySocket socket, byte[] frame);

        /** The connection is over: closed by either side (its close code) or lost (-1). */
        void closed(PlaySocket socket, int code, String reason);
    }

    private final Executor events;
    private final Events handler;
    private final AtomicBoolean ended = new AtomicBoolean();
    private final Object sendLock = new Object();
    private WebSocket webSocket;
    private CompletableFuture<?> sends = CompletableFuture.completedFuture(null);

    private PlaySocket(Executor events, Events handler) {
        this.events = events;
        this.handler = handler;
    }

    /** Opens the connection; the future fails when it cannot be made. */
    public static CompletableFuture<PlaySocket> connect(HttpClient client, URI uri, Executor events, Events handler) {
        PlaySocket socket = new PlaySocket(events, handler);
        return client.newWebSocketBuilder()
                .connectTimeout(CONNECT_TIMEOUT)
                .buildAsync(uri, socket.new Receiver())
                .thenApply(ws -> {
                    synchronized (socket.sendLock) {
                        socket.webSocket = ws;
                    }
                    return socket;
                });
    }

    public void sendText(String text) {
        send(ws -> ws.sendText(text, true));
    }

    public void sendBinary(byte[] frame) {
        send(ws -> ws.sendBinary(ByteBuffer.wrap(frame), true));
    }

    /** A clean close with a close frame; the end is reported when the server answers or the link dies. */
    public void close(int code, String reason) {
        send(ws -> ws.sendClose(code, reason));
    }

    /** Drops the connection at once, without a close frame (as a lost link would). */
    public void abort() {
        WebSocket ws;
        synchronized (sendLock) {
            ws = webSocket;
        }
        if (ws != null) ws.abort();
        end(-1, "aborted");
    }

    private interface Send {
        CompletableFuture<WebSocket> on(WebSocket ws);
    }

    private void send(Send operation) {
        synchronized (sendLock) {
            if (webSocket == null || ended.get()) return;
            WebSocket ws = webSocket;
            sends = sends.thenCompose(ignored -> operation.on(ws)).whenComplete((ignored, error) -> {
                if (error != null) {
                    ws.abort();
                    end(-1, "send failed: " + error.getMessage());
                }
            });
        }
    }

    private void end(int code, String reason) {
        if (ended.compareAndSet(false, true)) events.execute(() -> handler.closed(this, code, reason));
    }

    private final class Receiver implements WebSocket.Listener {
        private final StringBuilder text = new StringBuilder();
        private final ByteArrayOutputStream binary = new ByteArrayOutputStream();

        @Override
        public CompletionStage<?> onText(WebSocket ws, CharSequence data, boolean last) {
            text.append(data);
            if (text.length() > MAX_FRAME_BYTES) return tooBig(ws);
            if (last) {
                String message = text.toString();
                text.setLength(0);
                if (!ended.get()) events.execute(() -> handler.text(PlaySocket.this, message));
            }
            ws.request(1);
            return null;
        }

        @Override
        public CompletionStage<?> onBinary(WebSocket ws, ByteBuffer data, boolean last) {
            byte[] part = new byte[data.remaining()];
            data.get(part);
            binary.write(part, 0, part.length);
            if (binary.size() > MAX_FRAME_BYTES) return tooBig(ws);
            if (last) {
                byte[] frame = binary.toByteArray();
                binary.reset();
                if (!ended.get()) events.execute(() -> handler.binary(PlaySocket.this, frame));
            }
            ws.request(1);
            return null;
        }

        @Override
        public CompletionStage<?> onClose(WebSocket ws, int statusCode, String reason) {
            end(statusCode, reason);
            return null;
        }

        @Override
        public void onError(WebSocket ws, Throwable error) {
            end(-1, String.valueOf(error.getMessage()));
        }

        private CompletionStage<?> tooBig(WebSocket ws) {
            ws.abort();
            end(-1, "a frame over " + MAX_FRAME_BYTES + " bytes");
            return null;
        }
    }
}

// CallbackQueue.java: host callbacks and host timers, run on the engine thread once per frame.
package com.tavelin.drelvan;

import java.util.ArrayList;
import java.util.List;
import java.util.PriorityQueue;
import java.util.function.Consumer;

/**
 * Any thread may post; the engine loop calls {@link #drain(int)} once per frame (through the
 * module), so every native callback runs on the engine thread. Timers count engine time, which the
 * headless mode advances by a fixed 1/60 s per frame, so delays stay deterministic there.
 */
public final class CallbackQueue {
    private static final class Timer implements Comparable<Timer> {
        final long due;
        final long order;
        final Runnable task;

        Timer(long due, long order, Runnable task) {
            this.due = due;
            this.order = order;
            this.task = task;
        }

        @Override
        public int compareTo(Timer other) {
            if (due != other.due) return Long.compare(due, other.due);
            return Long.compare(order, other.order);
        }
    }

    private static final DrelVan ACTIVITY = new DrelVan();
    private static final Object LOCK = new Object();
    private static List<Runnable> pending = new ArrayList<>();
    private static final PriorityQueue<Timer> TIMERS = new PriorityQueue<>();
    private static long timerOrder;
    private static int engineMillis;

    private CallbackQueue() {}

    /** Queues a callback into the module for the next frame. */
    public static void post(Consumer<DrelVan> callback) {
        postTask(() -> callback.accept(ACTIVITY));
    }

    /** Queues host work of any kind for the next frame. */
    public static void postTask(Runnable task) {
        synchronized (LOCK) {
            pending.add(task);
        }
    }

    /** Runs the task at the first frame at least {@code delayMillis} of engine time from now. */
    public static void postAfter(int delayMillis, Runnable task) {
        synchronized (LOCK) {
            TIMERS.add(new Timer((long) engineMillis + Math.max(0, delayMillis), timerOrder++, task));
        }
    }

    /** A callback into the module at the first frame at least {@code delayMillis} from now. */
    public static void postAfter(int delayMillis, Consumer<DrelVan> callback) {
        postAfter(delayMillis, () -> callback.accept(ACTIVITY));
    }

    /** Engine time of the last frame that drained the queue. */
    public static int engineMillis() {
        synchronized (LOCK) {
            return engineMillis;
        }
    }

    /**
     * Called by the engine loop once per frame with the engine time since start: timers now due, in
     * order, then the callbacks posted before this call. Work posted meanwhile waits for the next frame.
     */
    public static void drain(int nowMillis) {
        List<Runnable> batch = new ArrayList<>();
        synchronized (LOCK) {
            engineMillis = Math.max(engineMillis, nowMillis);
            while (!TIMERS.isEmpty() && TIMERS.peek().due <= engineMillis) batch.add(TIMERS.poll().task);
            batch.addAll(pending);
            pending = new ArrayList<>();
        }
        for (Runnable task : batch) {
            try {
                task.run();
            } catch (RuntimeException | LinkageError e) {
                HostLog.error("callback failed: " + e);
            }
        }
    }

    /** A headless script's host command, e.g. "doneLoginCode true"; queued for the next frame. */
    public static boolean performScripted(String command) {
        Consumer<DrelVan> callback = ScriptedCallbacks.parse(command);
        if (callback == null) return false;
        post(callback);
        return true;
    }
}

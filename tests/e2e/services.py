"""services.py: the real drelvan-server and redis-server on loopback for the online tests, and a
TCP proxy in front of a server whose connections a test can cut (the link dies, the processes live
on); in front of several servers, the proxy is their one address: each new connection goes to the
first that answers."""
import datetime
import os
import selectors
import socket
import subprocess
import threading
import time

from harness import EVENT_WAIT_SECONDS, ROOT, scratch

BUILD = os.environ.get("DRELVAN_BUILD_DIR", os.path.join(ROOT, "build", "release"))
SERVER = os.environ.get("DRELVAN_SERVER", os.path.join(BUILD, "server", "drelvan-server"))
FIRST_LINE = "drelvan-server listening on "


class Server:
    """One drelvan-server process on an ephemeral loopback port; `url` is what --server takes."""

    def __init__(self, *options, timeout=EVENT_WAIT_SECONDS):
        self.work = scratch("drelvan-server-")
        self.log_path = os.path.join(self.work, "server.log")
        self._log = open(self.log_path, "w", encoding="utf-8")
        self.proc = subprocess.Popen(
            [SERVER, "--listen", "127.0.0.1:0", "--assets", os.path.join(ROOT, "assets"),
             "--data-dir", os.path.join(self.work, "data"), *options],
            stdout=subprocess.PIPE, stderr=self._log, text=True)
        line = self._first_line(timeout)
        if not line.startswith(FIRST_LINE):
            self.close()
            raise AssertionError(f"the server said {line!r}; its log: {self.log()}")
        self.address = line[len(FIRST_LINE):].strip()
        host, port = self.address.rsplit(":", 1)
        self.host, self.port = host, int(port)
        self.url = "ws://" + self.address

    def _first_line(self, timeout):
        chooser = selectors.DefaultSelector()
        chooser.register(self.proc.stdout, selectors.EVENT_READ)
        ready = chooser.select(timeout)
        chooser.close()
        return self.proc.stdout.readline() if ready else ""

    def log(self):
        if not self._log.closed:
            self._log.flush()
        with open(self.log_path, encoding="utf-8") as f:
            return f.read()

    def kill(self):
        """Gone at once, as a crashed machine would be."""
        self.proc.kill()
        self.proc.wait()

    def logged_at(self, text):
        """When (seconds since the epoch, by the server's clock) the first log line with `text` was
        written, or None."""
        for line in self.log().splitlines():
            if text in line:
                stamp = datetime.datetime.strptime(line.split(" ", 1)[0], "%Y-%m-%dT%H:%M:%S.%fZ")
                return stamp.replace(tzinfo=datetime.timezone.utc).timestamp()
        return None

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.proc.stdout.close()
        self._log.close()
        return self.proc.returncode


class CutProxy:
    """Forwards loopback connections to (host, port), or to the first of several that answers;
    cut() drops every open one at once, as a dead link would, while new connections keep coming
    through."""

    def __init__(self, host, port, *more):
        self.targets = [(host, port)] + [(more[i], more[i + 1]) for i in range(0, len(more), 2)]
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.url = "ws://127.0.0.1:%d" % self.listener.getsockname()[1]
        self.lock = threading.Lock()
        self.open = []
        self.accepted = 0
        self.closing = False
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            upstream = None
            for target in self.targets:
                try:
                    upstream = socket.create_connection(target)
                    break
                except OSError:
                    continue
            if upstream is None:
                client.close()
                continue
            with self.lock:
                if self.closing:
                    client.close()
                    upstream.close()
                    return
                self.open.append((client, upstream))
                self.accepted += 1
            for a, b in ((client, upstream), (upstream, client)):
                threading.Thread(target=self._pump, args=(a, b), daemon=True).start()

    @staticmethod
    def _pump(source, sink):
        try:
            while True:
                data = source.recv(65536)
                if not data:
                    break
                sink.sendall(data)
        except OSError:
            pass
        for s in (source, sink):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def cut(self):
        """Drops every open connection; returns how many there were."""
        with self.lock:
            pairs, self.open = self.open, []
        for pair in pairs:
            for s in pair:
                try:
                    s.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                s.close()
        return len(pairs)

    def wait_accepted(self, count, timeout=EVENT_WAIT_SECONDS):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with self.lock:
                if self.accepted >= count:
                    return True
            time.sleep(0.02)
        return False

    def close(self):
        with self.lock:
            self.closing = True
        self.listener.close()
        self.cut()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class RedisProcess:
    """redis-server on a free loopback port in a scratch directory, owned by the test; what it
    saved is there again after a kill and a start."""

    def __init__(self):
        self.port = free_port()
        self.dir = scratch("drelvan-redis-")
        self.proc = None
        self.start()

    @property
    def url(self):
        return f"redis://127.0.0.1:{self.port}"

    def start(self):
        self.proc = subprocess.Popen(
            ["/usr/bin/redis-server", "--port", str(self.port), "--bind", "127.0.0.1", "--save", "",
             "--appendonly", "no", "--daemonize", "no", "--dir", self.dir],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + EVENT_WAIT_SECONDS
        while self.command(b"PING") != b"+PONG":
            if time.monotonic() > deadline or self.proc.poll() is not None:
                raise AssertionError("redis-server did not start")
            time.sleep(0.05)  # pacing only: what is waited for is its answer

    def command(self, name):
        try:
            with socket.create_connection(("127.0.0.1", self.port), timeout=5) as s:
                s.sendall(name + b"\r\n")
                return s.recv(64).strip()
        except OSError:
            return None

    def kill(self):
        self.proc.kill()
        self.proc.wait()

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=20)

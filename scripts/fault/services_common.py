"""services_common.py: what the services fault scripts share: a drelvan-server process, the JSON API
over one keep-alive connection, and a throwaway PostgreSQL cluster."""
import http.client
import json
import os
import pwd
import selectors
import shutil
import socket
import subprocess
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.environ.get("DRELVAN_BUILD_DIR", os.path.join(ROOT, "build", "release"))
SERVER = os.path.join(BUILD, "server", "drelvan-server")
PG_BIN = "/usr/lib/postgresql/15/bin"
FIRST_LINE = "drelvan-server listening on "


class Server:
    def __init__(self, *options, log=None):
        # The writers are one address making thousands of requests: the per-address budget is off.
        self.proc = subprocess.Popen([SERVER, "--listen", "127.0.0.1:0", "--no-bot", "--no-api-limit", *options],
                                     stdout=subprocess.PIPE, stderr=log or subprocess.DEVNULL, text=True)
        chooser = selectors.DefaultSelector()
        chooser.register(self.proc.stdout, selectors.EVENT_READ)
        ready = chooser.select(20)
        chooser.close()
        line = self.proc.stdout.readline() if ready else ""
        if not line.startswith(FIRST_LINE):
            self.proc.kill()
            self.proc.wait()
            raise RuntimeError(f"the server did not start: {line!r}")
        host, port = line[len(FIRST_LINE):].strip().rsplit(":", 1)
        self.host, self.port = host, int(port)

    def kill(self):
        self.proc.kill()
        self.proc.wait()
        self.proc.stdout.close()

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=20)
        self.proc.stdout.close()


class Api:
    """One keep-alive connection; call() answers (status, body) and raises OSError when cut."""

    def __init__(self, server, timeout=10):
        self.connection = http.client.HTTPConnection(server.host, server.port, timeout=timeout)

    def call(self, method, path, body=None, token=None):
        headers = {}
        if token:
            headers["Authorization"] = "Bearer " + token
        data = None
        if body is not None:
            data = json.dumps(body).encode()
            headers["Content-Type"] = "application/json"
        self.connection.request(method, path, body=data, headers=headers)
        answer = self.connection.getresponse()
        text = answer.read()
        return answer.status, (json.loads(text) if text else None)

    def close(self):
        self.connection.close()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Postgres:
    """initdb and postgres as the "postgres" user when run as root, in a directory it owns."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="drelvan-pg-")
        self.user = None
        if os.geteuid() == 0:
            entry = pwd.getpwnam("postgres")
            os.chown(self.dir, entry.pw_uid, entry.pw_gid)
            self.user = "postgres"
        self.log = open(os.path.join(tempfile.gettempdir(), os.path.basename(self.dir) + ".log"), "w")
        subprocess.run([os.path.join(PG_BIN, "initdb"), "-D", self.dir + "/data", "-A", "trust", "-U", "drelvan",
                        "-E", "UTF8", "--locale=C"], user=self.user, stdout=self.log, stderr=self.log, check=True)
        self.port = free_port()
        self.proc = None
        self.start()

    @property
    def url(self):
        return f"postgresql://drelvan@127.0.0.1:{self.port}/postgres"

    def start(self):
        self.proc = subprocess.Popen([os.path.join(PG_BIN, "postgres"), "-D", self.dir + "/data", "-k", self.dir,
                                      "-p", str(self.port), "-c", "listen_addresses=127.0.0.1"],
                                     user=self.user, stdout=self.log, stderr=self.log)
        deadline = time.monotonic() + 30
        while subprocess.run(["/usr/bin/pg_isready", "-q", "-h", "127.0.0.1", "-p", str(self.port)]).returncode:
            if time.monotonic() > deadline or self.proc.poll() is not None:
                raise RuntimeError("postgres did not start")
            time.sleep(0.05)

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.send_signal(2)  # fast shutdown
            self.proc.wait(timeout=30)
        self.proc = None

    def close(self):
        self.stop()
        self.log.close()
        shutil.rmtree(self.dir, ignore_errors=True)


class Redis:
    """redis-server on a free loopback port, no persistence, owned by the caller."""

    def __init__(self):
        self.port = free_port()
        self.proc = subprocess.Popen(["/usr/bin/redis-server", "--port", str(self.port), "--bind", "127.0.0.1",
                                      "--save", "", "--appendonly", "no", "--daemonize", "no"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 20
        while True:
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=1) as s:
                    s.sendall(b"PING\r\n")
                    if s.recv(16).startswith(b"+PONG"):
                        break
            except OSError:
                pass
            if time.monotonic() > deadline or self.proc.poll() is not None:
                raise RuntimeError("redis-server did not start")
            time.sleep(0.05)

    @property
    def url(self):
        return f"redis://127.0.0.1:{self.port}"

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=20)

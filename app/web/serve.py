#!/usr/bin/env python3
"""Serves the browser page (build/web) for a browser on this computer or a phone nearby.

    serve.py DIR PORT HOST

Files go out gzipped to browsers that take it, compressed once and kept while unchanged, with
the types a browser insists on (.wasm must be application/wasm to be compiled as it streams).
Nothing outside DIR is served."""

import email.utils
import gzip
import http.server
import os
import socket
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
}
COMPRESS = {".html", ".js", ".wasm", ".data", ".webmanifest", ".svg"}
_gzipped = {}  # path -> (mtime, size, bytes)


def gzipped(path):
    st = os.stat(path)
    hit = _gzipped.get(path)
    if hit and hit[0] == st.st_mtime_ns and hit[1] == st.st_size:
        return hit[2]
    with open(path, "rb") as f:
        body = gzip.compress(f.read(), compresslevel=6, mtime=0)
    _gzipped[path] = (st.st_mtime_ns, st.st_size, body)
    return body


class Handler(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        # The page is rebuilt often; the offline copy is the service worker's job.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1], "application/octet-stream")

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        ext = os.path.splitext(path)[1]
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if ext not in COMPRESS or not accepts or not os.path.isfile(path):
            return super().send_head()
        # Unchanged since the browser's copy: it keeps that (no-cache asks it to check each time).
        mtime = int(os.stat(path).st_mtime)
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                if email.utils.parsedate_to_datetime(since).timestamp() >= mtime:
                    self.send_response(304)
                    self.end_headers()
                    return None
            except (TypeError, ValueError):
                pass
        body = gzipped(path)
        self.send_response(200)
        self.send_header("Last-Modified", self.date_time_string(mtime))
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return _Body(body)

    def log_message(self, fmt, *args):
        pass  # quiet: the terminal shows the address and errors only


class _Body:
    def __init__(self, data):
        self.data = data

    def read(self, *_):
        data, self.data = self.data, b""
        return data

    def close(self):
        pass


def lan_address():
    # The address other machines on the network reach this one by (no packet is sent).
    try:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.connect(("192.0.2.1", 9))
            return s.getsockname()[0]
    except OSError:
        return None


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: serve.py DIR PORT HOST")
    root, port, host = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    if not os.path.isfile(os.path.join(root, "index.html")):
        sys.exit(f"serve.py: {root} holds no page (build it with scripts/web)")
    handler = lambda *a, **k: Handler(*a, directory=root, **k)
    http.server.ThreadingHTTPServer.allow_reuse_address = True
    try:
        server = http.server.ThreadingHTTPServer((host, port), handler)
    except OSError as e:
        sys.exit(f"serve.py: cannot serve on {host}:{port} ({e.strerror})")
    local = "127.0.0.1" if host == "127.0.0.1" else "localhost"
    # Compressed before the first browser asks: a cold page should not wait for gzip.
    for dirpath, _, names in os.walk(root):
        for name in names:
            if os.path.splitext(name)[1] in COMPRESS:
                gzipped(os.path.join(dirpath, name))
    print(f"web: serving {root} on http://{local}:{server.server_port}/ (Ctrl-C stops)", flush=True)
    if host != "127.0.0.1":
        addr = lan_address()
        if addr:
            print(f"web: a phone on the same network opens http://{addr}:{server.server_port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()

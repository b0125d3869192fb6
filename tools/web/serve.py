#!/usr/bin/python3
"""Serves build/web on 127.0.0.1 (the browser build's page, wasm and data).

    tools/web/serve.py [--port 8080] [--dir build/web]
"""
import argparse
import functools
import http.server
import os


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }

    def end_headers(self):
        # Every load is the build on disk now, never a cached older one.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *args):
        pass

    def log_request(self, code="-", size="-"):
        # Kept for tests: which paths were asked for, with what answer.
        self.server.requests.append((self.path, int(code) if str(code).isdigit() else 0))


def make_server(directory, port=0):
    """An HTTP server of `directory` on 127.0.0.1 (port 0: any free one)."""
    handler = functools.partial(Handler, directory=directory)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    server.requests = []
    return server


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--dir", default=os.path.join(here, "..", "..", "build", "web"))
    args = parser.parse_args()
    server = make_server(os.path.abspath(args.dir), args.port)
    print(f"Parkline at http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C stops)")
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()

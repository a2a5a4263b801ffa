#!/usr/bin/env python3
"""Serves the built page (build-web/site) on 127.0.0.1, as a web host should serve it.

    serve.py SITE_DIR [PORT]   (PORT 0 picks a free one; the first line printed names it)

Each file goes out precompressed when the browser takes it (brotli, then gzip: the build
writes FILE.br and FILE.gz beside FILE), with its type (`application/wasm` for the wasm, which
the browser needs to compile it as it arrives). The build's versioned files never change, so
they may be kept for a year; everything else is checked on every visit.
"""
import http.server
import os
import re
import sys
import urllib.parse

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.webmanifest': 'application/manifest+json',
    '.json': 'application/json',
    '.png': 'image/png',
}
ENCODINGS = (('br', '.br'), ('gzip', '.gz'))
VERSIONED = re.compile(r'-[0-9a-f]{12}\.[a-z]+$')


class Handler(http.server.BaseHTTPRequestHandler):
    site = '.'
    protocol_version = 'HTTP/1.1'

    def do_GET(self):
        self.answer(body=True)

    def do_HEAD(self):
        self.answer(body=False)

    def answer(self, body):
        name = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if name.endswith('/'):
            name += 'index.html'
        path = os.path.realpath(os.path.join(self.site, name.lstrip('/')))
        kind = os.path.splitext(path)[1]
        if (not path.startswith(self.site + os.sep) or kind not in TYPES
                or not os.path.isfile(path)):
            self.send_error(404)
            return
        accepted = {e.split(';')[0].strip() for e in self.headers.get('Accept-Encoding', '').split(',')}
        encoding = None
        for coding, suffix in ENCODINGS:
            if coding in accepted and os.path.isfile(path + suffix):
                encoding, path = coding, path + suffix
                break
        with open(path, 'rb') as f:
            data = f.read()
        self.send_response(200)
        self.send_header('Content-Type', TYPES[kind])
        self.send_header('Content-Length', str(len(data)))
        self.send_header('Vary', 'Accept-Encoding')
        if encoding:
            self.send_header('Content-Encoding', encoding)
        self.send_header('Cache-Control', 'public, max-age=31536000, immutable'
                         if VERSIONED.search(name) else 'no-cache')
        self.end_headers()
        if body:
            self.wfile.write(data)

    def log_message(self, format, *args):
        pass  # quiet: the browser's own tools show the requests


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)
        # else the browser went away mid-answer (a reload, a closed tab)


def main():
    Handler.site = os.path.realpath(sys.argv[1])
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    server = Server(('127.0.0.1', port), Handler)
    print(f'serving http://127.0.0.1:{server.server_address[1]}/', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()

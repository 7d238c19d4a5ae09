#!/usr/bin/python3
"""Development signing key for packs, made at configure time.

--create: writes a new key pair to --key unless that file exists (mode 0600).
--header: writes a C++ header with the key's public half only (rewritten only
          when its text changes, so that a reconfigure does not force a rebuild).

Key file: lines "modulus=", "publicexponent=", "privateexponent=" with decimal
numbers; "#" lines are comments. The modulus has 154 decimal digits, the public
exponent 47. The content key pair (Ed25519) follows as "ed25519private=" (the
32-byte seed) and "ed25519public=", each 64 hexadecimal digits; --create adds it to
a development key file that has none yet.
"""
import argparse
import hashlib
import os
import secrets
import sys

SMALL_PRIMES = [p for p in range(3, 2000) if all(p % q for q in range(2, int(p ** 0.5) + 1))]


def is_probable_prime(n, rounds=40):
    if n < 2:
        return False
    for p in SMALL_PRIMES:
        if n % p == 0:
            return n == p
    d, s = n - 1, 0
    while d % 2 == 0:
        d //= 2
        s += 1
    for _ in range(rounds):
        a = secrets.randbelow(n - 3) + 2
        x = pow(a, d, n)
        if x in (1, n - 1):
            continue
        for _ in range(s - 1):
            x = pow(x, 2, n)
            if x == n - 1:
                break
        else:
            return False
    return True


def random_prime(bits):
    while True:
        # top two bits set: the product of two such primes has exactly 2*bits bits
        n = secrets.randbits(bits) | (3 << (bits - 2)) | 1
        if is_probable_prime(n):
            return n


def generate():
    while True:
        p, q = random_prime(255), random_prime(255)
        if p == q:
            continue
        n = p * q
        if len(str(n)) != 154:
            continue
        phi = (p - 1) * (q - 1)
        while True:
            e = secrets.randbelow(9 * 10 ** 46) + 10 ** 46
            e |= 1
            if len(str(e)) == 47 and is_probable_prime(e) and phi % e != 0:
                break
        d = pow(e, -1, phi)
        return n, e, d


# Ed25519 (RFC 8032): only the public key of a seed is needed here; signing is done
# by OpenSSL in the pack tool.
ED_P = 2 ** 255 - 19
ED_D = -121665 * pow(121666, ED_P - 2, ED_P) % ED_P


def ed_add(a, b):
    (x1, y1), (x2, y2) = a, b
    t = ED_D * x1 * x2 * y1 * y2 % ED_P
    x3 = (x1 * y2 + x2 * y1) * pow(1 + t, ED_P - 2, ED_P) % ED_P
    y3 = (y1 * y2 + x1 * x2) * pow(1 - t, ED_P - 2, ED_P) % ED_P
    return x3, y3


def ed_base():
    y = 4 * pow(5, ED_P - 2, ED_P) % ED_P
    xx = (y * y - 1) * pow(ED_D * y * y + 1, ED_P - 2, ED_P) % ED_P
    x = pow(xx, (ED_P + 3) // 8, ED_P)
    if (x * x - xx) % ED_P:
        x = x * pow(2, (ED_P - 1) // 4, ED_P) % ED_P
    if x % 2:
        x = ED_P - x
    return x, y


def ed25519_public(seed):
    h = hashlib.sha512(seed).digest()
    a = int.from_bytes(h[:32], "little")
    a &= (1 << 254) - 8
    a |= 1 << 254
    point, q = (0, 1), ed_base()
    while a:
        if a & 1:
            point = ed_add(point, q)
        q = ed_add(q, q)
        a >>= 1
    x, y = point
    return (y | ((x & 1) << 255)).to_bytes(32, "little")


def content_lines():
    seed = secrets.token_bytes(32)
    return f"ed25519private={seed.hex()}\ned25519public={ed25519_public(seed).hex()}\n"


def is_hex64(v):
    return len(v) == 64 and all(c in "0123456789abcdefABCDEF" for c in v)


def read_key(path):
    values = {}
    with open(path, encoding="ascii") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            k, sep, v = line.partition("=")
            if not sep:
                sys.exit(f"{path}: line without '=': {line!r}")
            values[k.strip()] = v.strip()
    for k in ("ed25519private", "ed25519public"):
        if k in values and not is_hex64(values[k]):
            sys.exit(f"{path}: {k} must be 64 hexadecimal digits")
    if "ed25519public" not in values:
        sys.exit(f"{path}: the key file has no content key (ed25519private=, ed25519public=); "
                 "copy those two lines from a key file made by wimmelo-pack keygen")
    for k in ("modulus", "publicexponent"):
        if k not in values or not values[k].isdigit():
            sys.exit(f"{path}: missing or non-decimal {k}")
    if len(values["modulus"]) != 154 or len(values["publicexponent"]) != 47:
        sys.exit(f"{path}: the modulus must have 154 and the public exponent 47 decimal digits")
    return values["modulus"], values["publicexponent"], values["ed25519public"].lower()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--key", required=True)
    ap.add_argument("--create", action="store_true")
    ap.add_argument("--header")
    args = ap.parse_args()

    if args.create and not os.path.exists(args.key):
        os.makedirs(os.path.dirname(os.path.abspath(args.key)), exist_ok=True)
        n, e, d = generate()
        text = ("# Wimmelo pack signing key (development key of this build folder).\n"
                "# Private: never commit it or copy it into a program.\n"
                f"modulus={n}\npublicexponent={e}\nprivateexponent={d}\n" + content_lines())
        fd = os.open(args.key, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
        with os.fdopen(fd, "w", encoding="ascii") as f:
            f.write(text)
    if not os.path.exists(args.key):
        sys.exit(f"signing key file not found: {args.key}")
    if args.create:
        # A development key made before packs carried a content signature: give it one,
        # keeping its RSA half (the packs already signed with it stay valid).
        with open(args.key, encoding="ascii") as f:
            text = f.read()
        if "ed25519private=" not in text:
            with open(args.key, "a", encoding="ascii") as f:
                f.write(("" if text.endswith("\n") else "\n") + content_lines())
    modulus, exponent, content = read_key(args.key)

    if args.header:
        text = ("// Generated at configure time: the public half of the build's signing key.\n"
                "#pragma once\n"
                "namespace wimmelo::trusted_key {\n"
                f"inline constexpr const char* kModulus = \"{modulus}\";\n"
                f"inline constexpr const char* kExponent = \"{exponent}\";\n"
                f"inline constexpr const char* kContentKey = \"{content}\";\n"
                "}  // namespace wimmelo::trusted_key\n")
        old = None
        if os.path.exists(args.header):
            with open(args.header, encoding="ascii") as f:
                old = f.read()
        if old != text:
            os.makedirs(os.path.dirname(os.path.abspath(args.header)), exist_ok=True)
            with open(args.header, "w", encoding="ascii") as f:
                f.write(text)


if __name__ == "__main__":
    main()

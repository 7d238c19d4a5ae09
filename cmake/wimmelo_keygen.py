#!/usr/bin/python3
"""Development signing key for packs, made at configure time.

--create: writes a new key pair to --key unless that file exists (mode 0600).
--header: writes a C++ header with the key's public half only (rewritten only
          when its text changes, so that a reconfigure does not force a rebuild).

Key file: lines "modulus=", "publicexponent=", "privateexponent=" with decimal
numbers; "#" lines are comments. The modulus has 154 decimal digits, the public
exponent 47.
"""
import argparse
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
    for k in ("modulus", "publicexponent"):
        if k not in values or not values[k].isdigit():
            sys.exit(f"{path}: missing or non-decimal {k}")
    if len(values["modulus"]) != 154 or len(values["publicexponent"]) != 47:
        sys.exit(f"{path}: the modulus must have 154 and the public exponent 47 decimal digits")
    return values["modulus"], values["publicexponent"]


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
                f"modulus={n}\npublicexponent={e}\nprivateexponent={d}\n")
        fd = os.open(args.key, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
        with os.fdopen(fd, "w", encoding="ascii") as f:
            f.write(text)
    if not os.path.exists(args.key):
        sys.exit(f"signing key file not found: {args.key}")
    modulus, exponent = read_key(args.key)

    if args.header:
        text = ("// Generated at configure time: the public half of the build's signing key.\n"
                "#pragma once\n"
                "namespace wimmelo::trusted_key {\n"
                f"inline constexpr const char* kModulus = \"{modulus}\";\n"
                f"inline constexpr const char* kExponent = \"{exponent}\";\n"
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

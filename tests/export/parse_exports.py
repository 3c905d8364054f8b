#!/usr/bin/python3
"""Reads a contacts.vcf with vobject or a contacts.csv with the csv module and
prints what a real parser sees, one property or row per line. Every value is
printed as 'x' and its UTF-8 bytes in hex, so that the C++ side compares
exact bytes without escaping rules of its own.

    parse_exports.py vcf FILE   ->  BEGIN / N x.. x.. / FN x.. / TEL TYPES x.. /
                                    EMAIL TYPES x.. / ORG x.. / TITLE x.. / END
    parse_exports.py csv FILE   ->  one line per row, fields separated by spaces
    parse_exports.py txt FILE   ->  one line per line of a UTF-16 contacts.txt
"""
import csv
import sys

import vobject


def hexed(value):
    if isinstance(value, list):
        value = ','.join(value)
    return 'x' + value.encode('utf-8').hex()


def print_vcf(path):
    with open(path, 'rb') as f:
        data = f.read()
    text = data.decode('utf-8')  # strict: a split UTF-8 sequence fails here
    for card in vobject.readComponents(text, validate=True):
        print('BEGIN')
        for line in card.lines():
            name = line.name.upper()
            if name == 'VERSION':
                assert line.value == '3.0', line.value
            elif name == 'N':
                print('N', hexed(line.value.family), hexed(line.value.given))
            elif name in ('TEL', 'EMAIL'):
                types = ','.join(t.upper() for t in line.params.get('TYPE', [])) or '-'
                print(name, types, hexed(line.value))
            elif name == 'ORG':
                print('ORG', ' '.join(hexed(part) for part in line.value))
            else:
                print(name, hexed(line.value))
        print('END')


def print_csv(path):
    with open(path, encoding='utf-8-sig', newline='') as f:
        for row in csv.reader(f, strict=True):
            print(' '.join(hexed(field) for field in row))


def print_txt(path):
    with open(path, 'rb') as f:
        data = f.read()
    assert data.startswith(b'\xff\xfe'), 'no byte-order mark'
    text = data[2:].decode('utf-16-le')
    assert text.endswith('\r\n'), 'no line end at the end'
    for line in text[:-2].split('\r\n'):
        print(hexed(line))


if __name__ == '__main__':
    {'vcf': print_vcf, 'csv': print_csv, 'txt': print_txt}[sys.argv[1]](sys.argv[2])

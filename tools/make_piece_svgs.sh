#!/bin/sh
# Writes the twelve piece images of assets/pieces/vostrand/ (our own drawings on a 100 x 100 grid).
# Each piece is a stack of filled, outlined parts (back to front) plus detail lines; white and black
# share the shapes and differ only in their colours. Run from the repository root.
set -eu
out=assets/pieces/vostrand
mkdir -p "$out"

# Base slab and the ring above it, shared by every piece.
BASE='<path d="M22 77h56a4 4 0 0 1 4 4v5a4 4 0 0 1-4 4H22a4 4 0 0 1-4-4v-5a4 4 0 0 1 4-4z"/>'
RING='<path d="M29 71h42l3 6H26z"/>'

K_PARTS='<path d="M35 52h30c-1 8 0 14 3 19H32c3-5 4-11 3-19z"/>
<path d="M32 53c-6-9-5-21 6-23 5-1 9 1 12 5 3-4 7-6 12-5 11 2 12 14 6 23z"/>
<path d="M46 7h8v7h7v7h-7v10h-8V21h-7v-7h7z"/>'
K_DETAILS='<path d="M34 54h32M33 70h34M50 37v15"/>'

Q_PARTS='<path d="M35 53h30c-1 7 0 13 3 18H32c3-5 4-11 3-18z"/>
<path d="M32 54L26 27l12 15 1-21 9 19 2-22 2 22 9-19 1 21 12-15-6 27z"/>
<circle cx="26" cy="25" r="4"/><circle cx="39" cy="19" r="4"/><circle cx="50" cy="15" r="4.5"/>
<circle cx="61" cy="19" r="4"/><circle cx="74" cy="25" r="4"/>'
Q_DETAILS='<path d="M33 54h34M33 70h34M31 47c12-3 26-3 38 0"/>'

R_PARTS='<path d="M35 44h30l3 27H32z"/>
<path d="M28 18h10v7h6v-7h12v7h6v-7h10v20l-4 6H32l-4-6z"/>'
R_DETAILS='<path d="M33 44h34M33 70h34M30 38h40"/>'

B_PARTS='<path d="M42 52h16c0 7 4 13 10 19H32c6-6 10-12 10-19z"/>
<path d="M37 54c-2-3 0-6 4-7h18c4 1 6 4 4 7z"/>
<path d="M50 13C39 22 33 33 36 42c2 5 8 7 14 7s12-2 14-7c3-9-3-20-14-29z"/>
<circle cx="50" cy="10" r="4.5"/>'
B_DETAILS='<path d="M58 24l-9 11M35 70h30"/>'

N_PARTS='<path d="M29 71h43c3-14 5-33-4-48-3-5-7-9-11-11l-3-7-6 8C37 16 28 25 21 38c-3 5-2 11 3 13 5 2 10 0 15-3l7-3c-1 9-9 15-14 26z"/>'
N_DETAILS='<path d="M58 16c9 10 12 28 9 50M31 70h38M26 41l3 1M25 50l5-2"/>
<circle cx="41" cy="27" r="1.5"/>'

P_PARTS='<path d="M42 47h16c0 9 4 17 10 24H32c6-7 10-15 10-24z"/>
<ellipse cx="50" cy="47" rx="12" ry="4"/>
<circle cx="50" cy="31" r="12"/>'
P_DETAILS='<path d="M35 70h30"/>'

write() { # file fill outline detail parts details
    {
        printf '<svg xmlns="http://www.w3.org/2000/svg" viewBox="5 2 90 90" width="100" height="100">\n'
        printf '<g fill="%s" stroke="%s" stroke-width="4.5" stroke-linejoin="round" stroke-linecap="round">\n' "$2" "$3"
        printf '%s\n%s\n%s\n' "$5" "$RING" "$BASE"
        printf '</g>\n'
        printf '<g fill="none" stroke="%s" stroke-width="2.75" stroke-linejoin="round" stroke-linecap="round">\n' "$4"
        printf '%s\n' "$6"
        printf '</g>\n</svg>\n'
    } > "$out/$1.svg"
}

for piece in K Q R B N P; do
    eval "parts=\$${piece}_PARTS; details=\$${piece}_DETAILS"
    write "w$piece" '#FAF8F3' '#1C1C1C' '#1C1C1C' "$parts" "$details"
    write "b$piece" '#2B2B2B' '#0A0A0A' '#E6E1D6' "$parts" "$details"
done

#!/usr/bin/perl
# Gives the uninstaller its own version description. makensis makes the
# uninstaller from the installer's program, version resource included, so it
# would call itself "<name> <version> Setup" in Windows' prompts; run by
# !uninstfinalize on the uninstaller before it is packed into the installer.
# The description is rewritten in place, padded with NULs to the same length
# (Windows reads the text up to its first NUL), so that no length or offset
# of the resource changes. The program checks its own integrity at start: a
# CRC-32 (zlib's) of everything after its first 512 bytes up to the end of
# its data, stored in the data's last 4 bytes, which is written anew.
#   name-uninstaller.pl UNINSTALLER SETUP_DESCRIPTION UNINSTALLER_DESCRIPTION
use strict;
use warnings;

my $usage = "usage: $0 UNINSTALLER SETUP_DESCRIPTION UNINSTALLER_DESCRIPTION\n";
if (@ARGV && ($ARGV[0] eq '--help' || $ARGV[0] eq '-h'))
{
    print $usage, <<'END';
Rewrites the version description of an NSIS uninstaller in place, from
SETUP_DESCRIPTION to UNINSTALLER_DESCRIPTION (no longer than it), and its
integrity CRC. makensis runs it (!uninstfinalize in TonvaleQR5172.nsi).
Reads no variables.
END
    exit 0;
}
for (@ARGV)
{
    if (/^-/)
    {
        print STDERR "$0: unknown option '$_' (see --help)\n";
        exit 2;
    }
}
if (@ARGV != 3)
{
    print STDERR $usage;
    exit 2;
}
my ($file, $from, $to) = @ARGV;
die "'$to' is longer than '$from'\n" if length ($to) > length ($from);

sub utf16 { return join ('', map { pack ('v', ord ($_)) } split (//, $_[0])); }

my @table;
for my $n (0 .. 255)
{
    my $c = $n;
    $c = ($c & 1) ? (0xEDB88320 ^ ($c >> 1)) : ($c >> 1) for 1 .. 8;
    $table[$n] = $c;
}
sub crc32
{
    my $crc = 0xFFFFFFFF;
    $crc = $table[($crc ^ $_) & 0xFF] ^ ($crc >> 8) for unpack ('C*', $_[0]);
    return $crc ^ 0xFFFFFFFF;
}

open (my $in, '<:raw', $file) or die "$file: $!\n";
my $data = do { local $/; <$in> };
close ($in);

# The data starts with its first header, at a multiple of 512 bytes: flags,
# 0xDEADBEEF, "NullsoftInst", the header's length, the data's length.
my $start = -1;
for (my $at = 0; $at + 28 <= length ($data); $at += 512)
{
    if (substr ($data, $at + 4, 16) eq pack ('V', 0xDEADBEEF) . 'NullsoftInst')
    {
        $start = $at;
        last;
    }
}
die "$file: no NSIS data found\n" if $start < 0;
my $end = $start + unpack ('V', substr ($data, $start + 24, 4)) - 4;
die "$file: its data runs past its end\n" if $end + 4 > length ($data);
die "$file: its CRC is not the one this script computes\n"
    if unpack ('V', substr ($data, $end, 4)) != crc32 (substr ($data, 512, $end - 512));

# The value follows its key, after padding to a 4-byte boundary.
my $key = utf16 ("FileDescription") . "\0\0";
my $old = utf16 ($from) . "\0\0";
my $new = utf16 ($to) . ("\0\0" x (length ($from) - length ($to) + 1));
my $count = 0;
$count++ while $data =~ /\Q$key\E(?:\0\0)?\Q$old\E/g;
die "$file: the description '$from' was found $count times, not once\n" unless $count == 1;
$data =~ s/(\Q$key\E(?:\0\0)?)\Q$old\E/$1$new/;
die "$file: the description lies outside the program's headers\n" if $-[0] >= $start;
substr ($data, $end, 4) = pack ('V', crc32 (substr ($data, 512, $end - 512)));

open (my $out, '>:raw', "$file.new") or die "$file.new: $!\n";
print $out $data or die "$file.new: $!\n";
close ($out) or die "$file.new: $!\n";
rename ("$file.new", $file) or die "$file: $!\n";

#!/usr/bin/perl
# Reads the README and the pages in docs/ as a person would follow them, and
# fails for every command, path, option, variable, build target, test name
# and label they give that this tree or this build does not have.
#   check-docs.pl SOURCE_DIR BUILD_DIR CTEST CMAKE
#
# What counts as what, in the text between backticks and in the indented
# command blocks:
#   - a path inside the tree (its first folder is one of the tree's own, or
#     it names a file at the top) must exist; a glob must match something;
#   - a path under build/ must exist in this build; another build or output
#     folder (build-arm64/, out/demo/, ...) must be one a script makes;
#   - an installed path (~/..., /opt/..., C:\...) must be built from names the
#     code, the scripts or the installer use;
#   - --option, and a VARIABLE or VARIABLE=value, must be in the --help of a
#     script or program of the tree;
#   - Suite.Name (and Prefix/Suite.Name/param) must be a test: listed by this
#     build's CTest, or defined in the sources (the Windows-only ones);
#   - `ctest ... -L LABEL` must name a label, `cmake --build ... --target T`
#     a target of this build.
use strict;
use warnings;
use File::Find;
use File::Temp ();

my ($source, $build, $ctest, $cmake) = @ARGV;
die "usage: check-docs.pl SOURCE_DIR BUILD_DIR CTEST CMAKE\n" unless defined $cmake;

my @failures;
sub fail_with { push @failures, "$_[0]: $_[1]" }

sub slurp {
    my ($path) = @_;
    open my $fh, '<', $path or return '';
    local $/;
    my $text = <$fh>;
    close $fh;
    return $text;
}

sub run_capture { # stdout and stderr of a command, never through a shell
    my @command = @_;
    my $pid = open my $fh, '-|';
    die "fork: $!" unless defined $pid;
    if ($pid == 0) {
        open STDERR, '>&', \*STDOUT;
        open STDIN, '<', '/dev/null';
        exec { $command[0] } @command or exit 127;
    }
    local $/;
    my $out = <$fh> // '';
    close $fh;
    return $out;
}

# ------------------------------------------------------------ what there is

my @source_files;
find({ no_chdir => 1, wanted => sub {
    if (-d $_ && m{/(\.git|build[^/]*|out)$}) { $File::Find::prune = 1; return }
    push @source_files, $_ if -f $_;
} }, $source);
# Each read once; the pictures, presets and sounds are not text to search.
my %text = map { $_ => (m{\.(png|ico|qlpt|wav)$} ? '' : slurp($_)) } @source_files;

my %tests;
for (split /\n/, run_capture($ctest, '--test-dir', $build, '-N')) {
    $tests{$1} = 1 if /^\s*Test\s+#\d+: (\S+)/;
}
for my $file (grep { m{/tests/.*\.cpp$} } @source_files) {
    $tests{"$1.$2"} = 1 while $text{$file} =~ /\bTEST(?:_F|_P)?\s*\(\s*(\w+)\s*,\s*(\w+)/g;
}
my $cmake_text = join "\n", map { $text{$_} } grep { m{(CMakeLists\.txt|\.cmake)$} } @source_files;
$tests{$1} = 1 while $cmake_text =~ /add_test\s*\(\s*NAME\s+([\w.\/-]+)/g;

my %labels;
for (split /\n/, run_capture($ctest, '--test-dir', $build, '--print-labels')) {
    $labels{$1} = 1 if /^\s+(\S+)\s*$/;
}
$labels{$1} = 1 while $cmake_text =~ /\bLABELS\s+"?([\w|]+)/g;
%labels = (%labels, map { $_ => 1 } map { split /\|/ } keys %labels);

my %targets;
for (split /\n/, run_capture($cmake, '--build', $build, '--target', 'help')) {
    $targets{$1} = 1 if /^(?:\.\.\.\s+)?([\w.+-]+)(?::\s|$)/;
}

# Every --help the tree's scripts and this build's programs give.
my @scripts = grep { (m{/(tools|bench)/[^/]+$} || m{/\.ci/run$}) && -x $_ && $text{$_} =~ /^#!/ } @source_files;
my @programs;
find({ no_chdir => 1, wanted => sub {
    push @programs, $_ if -f $_ && -x _ && m{/(tonvale[-_][\w-]+|bench_\w+|tests_engine)$};
} }, grep { -d } "$build/bin", "$build/tools", "$build/bench", "$build/tests/engine");
# A script's --help is read with an empty PATH: one that did not answer it
# could then start nothing (Scripts.HelpAndUnknownArguments holds them to it).
my $empty_path = File::Temp::tempdir(CLEANUP => 1);
my $help = join "\n", (map { local $ENV{PATH} = $empty_path; run_capture('/bin/sh', $_, '--help') } @scripts),
    map { run_capture($_, '--help') } @programs;
my %options;
$options{$1} = 1 while $help =~ /(?<![\w-])(--?[A-Za-z][\w-]*)/g;
my %variables;
$variables{$1} = 1 while $help =~ /\b([A-Z][A-Z0-9]*_[A-Z0-9_]+|[A-Z]{3,}[0-9]*)\b/g;
# Or one the code itself reads or sets (XDG_DOCUMENTS_DIR, RLIMIT_FSIZE, HOME).
my $code_text = join "\n", map { $text{$_} } grep { !m{\.md$} } @source_files;
sub known_variable { my ($v) = @_; return $variables{$v} || $code_text =~ /\b\Q$v\E\b/ }

# Names the installed paths are built from.
my $install_text = join "\n", map { $text{$_} } grep { m{/(tools|processor|cmake|resources/manual)/} } @source_files;

opendir my $dh, $source or die "$source: $!";
my %top_entries = map { $_ => 1 } grep { !/^\.\.?$/ } readdir $dh;
closedir $dh;
my $build_folders = join "\n", map { $text{$_} } @scripts, "$source/.gitignore";

# -------------------------------------------------------------- the checks

sub check_path {
    my ($where, $path) = @_;
    (my $bare = $path) =~ s{/$}{};
    my ($first) = split m{/}, $bare;
    if ($first eq 'build') {
        (my $rest = $bare) =~ s{^build/?}{};
        my @matches = $rest =~ /[*?]/ ? grep { -e } glob("$build/$rest") : ();
        fail_with($where, "`$path` is not in this build") unless $rest eq '' || -e "$build/$rest" || @matches;
    } elsif ($first =~ /^(build-[\w-]+|out)$/) {
        fail_with($where, "`$path`: no script makes $first/") unless $build_folders =~ /\Q$first\E/;
    } elsif ($bare =~ /[*?]/) {
        my @matches = glob("$source/$bare");
        fail_with($where, "`$path` matches nothing") unless @matches && -e $matches[0];
    } else {
        fail_with($where, "`$path` does not exist") unless -e "$source/$bare";
    }
}

sub in_tree_path {
    my ($token) = @_;
    return 0 if $token =~ m{^(~|/|[A-Za-z]:\\|https?:)} || $token =~ /\s/ && $token !~ m{/};
    my ($first) = split m{/}, $token;
    return 1 if $first =~ /^(build|build-[\w-]+|out)$/ && $token =~ m{/};
    return $top_entries{$first} && ($token =~ m{/} || -f "$source/$token") ? 1 : 0;
}

sub check_installed_path {
    my ($where, $path) = @_;
    for my $part (split m{[/\\]+}, $path) {
        next if $part =~ /^(~|[A-Za-z]:|\.\.\.|Documents|your.*|<.*>)$/ || $part eq '';
        (my $name = $part) =~ s/\*$//;
        # The installer spells the product's name as ${PRODUCT}.
        (my $spelled = $name) =~ s/TonvaleQR5172/\${PRODUCT}/g;
        fail_with($where, "`$path`: nothing installs or reads \"$name\"")
            unless $install_text =~ /\Q$name\E/ || $install_text =~ /\Q$spelled\E/;
    }
}

sub check_test_name {
    my ($where, $name) = @_;
    # A parameterised name (Prefix/Suite.Name/parameter) is as CTest lists it.
    return if $tests{$name};
    fail_with($where, "`$name` is no test");
}

sub check_command {
    my ($where, $text) = @_;
    my @tokens = grep { length } split /\s+/, $text;
    s/^['"]|['"]$//g for @tokens;
    return unless @tokens;
    my $i = 0;
    $i++ while $i < @tokens && $tokens[$i] =~ /^[A-Z][A-Z0-9_]*=/; # VAR=value before a command
    for my $t (@tokens[0 .. $i - 1]) {
        my ($var) = $t =~ /^([A-Z][A-Z0-9_]*)=/;
        fail_with($where, "variable $var is in no script's --help") unless known_variable($var);
    }
    return if $i >= @tokens;
    my $command = $tokens[$i];
    if ($command eq 'ctest') {
        # Without it, ctest looks for tests in the folder it is started in.
        fail_with($where, "`ctest` without --test-dir works only inside a build folder")
            unless grep { $_ eq '--test-dir' } @tokens;
        for my $k ($i + 1 .. $#tokens - 1) {
            fail_with($where, "label `$tokens[$k + 1]` does not exist")
                if $tokens[$k] eq '-L' && !$labels{$tokens[$k + 1]} && $tokens[$k + 1] !~ /^[A-Z]+$/;
            check_path($where, $tokens[$k + 1]) if $tokens[$k] eq '--test-dir';
        }
        return;
    }
    if ($command eq 'cmake') {
        for my $k ($i + 1 .. $#tokens - 1) {
            next unless $tokens[$k] eq '--target';
            for my $target (@tokens[$k + 1 .. $#tokens]) {
                last if $target =~ /^-/;
                fail_with($where, "target `$target` is not in this build") unless $targets{$target};
            }
        }
        return;
    }
    return if $command =~ /^(sudo|rm|rmdir|apt-get|git|cp|mv)$/;
    check_path($where, $command) if in_tree_path($command);
    for my $t (@tokens[$i + 1 .. $#tokens]) {
        if ($t =~ /^(--[A-Za-z][\w-]*)/) {
            my $option = $1;
            fail_with($where, "option $option is in no --help") unless $options{$option} || $option =~ /^--(gtest|benchmark)_/;
        } elsif (in_tree_path($t)) {
            check_path($where, $t);
        }
    }
}

sub check_span {
    my ($where, $span) = @_;
    return if $span =~ /^\s*$/;
    if (-e "$source/$span") {
        return;
    } elsif ($span =~ m{^(?:[A-Z]\w*/)?[A-Z]\w*\.[A-Z]\w*(?:/\w+)?$}) {
        check_test_name($where, $span);
    } elsif ($span =~ /^[A-Z][A-Z0-9_]{2,}$/ || $span =~ /^([A-Z][A-Z0-9_]*)=\S*$/) {
        my $var = $1 // $span;
        fail_with($where, "variable $var is named nowhere in the tree") unless known_variable($var);
    } elsif ($span =~ /^--[A-Za-z][\w-]*/) {
        my ($option) = $span =~ /^(--[A-Za-z][\w-]*)/;
        fail_with($where, "option $option is in no --help") unless $options{$option};
    } elsif ($span =~ m{^(~/|/opt/|[A-Za-z]:\\|Documents\\|Common Files\\|Program Files\\)}) {
        check_installed_path($where, $span);
    } elsif ($span =~ m{^build/} && -e "$build/" . ($span =~ s{^build/}{}r)) {
        return;
    } elsif ($span =~ /^(\S+)(\s|$)/ && ($1 eq 'ctest' || $1 eq 'cmake' || in_tree_path($1) || $span =~ /^[A-Z][A-Z0-9_]*=/)) {
        check_command($where, $span);
    } elsif (in_tree_path($span)) {
        check_path($where, $span);
    }
}

my @pages = ("$source/README.md", sort glob("$source/docs/*.md"));
for my $page (@pages) {
    (my $name = $page) =~ s{^\Q$source\E/}{};
    my $text = slurp($page);
    my $line_number = 0;
    my $paragraph = '';
    my $paragraph_start = 0;
    my $flush = sub {
        my $where = "$name:$paragraph_start";
        $paragraph =~ s/\\\|/|/g;
        check_span($where, $1) while $paragraph =~ /`([^`]+)`/g;
        while ($paragraph =~ /\]\(([^)#]+)(?:#[^)]*)?\)/g) {
            my $link = $1;
            next if $link =~ /^https?:/;
            (my $dir = $page) =~ s{/[^/]+$}{};
            fail_with($where, "link `$link` leads nowhere") unless -e "$dir/$link";
        }
        $paragraph = '';
    };
    for my $line (split /\n/, $text) {
        $line_number++;
        if ($line =~ /^    (\S.*)$/ && $paragraph eq '') {
            (my $command = $1) =~ s/\s+#.*$//;
            check_command("$name:$line_number", $command);
            next;
        }
        if ($line =~ /^\s*$/) { $flush->(); next }
        $paragraph_start = $line_number if $paragraph eq '';
        $paragraph .= "$line\n";
    }
    $flush->();
}

if (@failures) {
    print "$_\n" for @failures;
    print scalar(@failures), " thing(s) the documents name do not exist\n";
    exit 1;
}
print "every command, path, option, variable, target, test and label the documents name exists\n";
exit 0;

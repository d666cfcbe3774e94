# Sourced by the shell scripts, never run: how each answers its arguments. A script's usage is its
# opening comment, from the line after "#!" to the first line that is no comment.

usage() {
    sed -n '2,${/^#/!q;s/^# \{0,1\}//;p}' "$0"
}

# The usage on standard error and exit 2, after what was wrong.
refuse() {
    echo "${0##*/}: $*" >&2
    echo >&2
    usage >&2
    exit 2
}

# For a script that takes no argument: -h and --help print the usage and exit 0; anything else
# is refused.
no_arguments() {
    [ $# -eq 0 ] && return
    case $1 in
    -h | --help)
        usage
        exit 0
        ;;
    esac
    refuse "unknown argument $1"
}

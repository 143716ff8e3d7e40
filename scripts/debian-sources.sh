# Sourced by the scripts that build libraries from Debian's source packages.
# debian_sources DIR: an apt setup of its own in DIR, whose deb-src entries
# are made from the Debian archives this machine's apt already uses (the
# system's apt setup is left as it is); sets apt_options, the options that
# make apt-get use it (`apt-get "${apt_options[@]}" update`, `... source`).
debian_sources() {
    local apt_dir=$1
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    # Every Debian archive stanza of the system's deb822 sources, as deb-src.
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /Types:[^\n]*deb/ && /debian-archive-keyring|URIs:[^\n]*\/debian(-security)?\/?(\n|$)/ {
             sub(/Types:[^\n]*/, "Types: deb-src"); print }' \
        /etc/apt/sources.list.d/*.sources >"$apt_dir/sources.list.d/debian-src.sources" 2>/dev/null || true
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb \(.*\/debian\(-security\)\?\/\? .*\)/deb-src \1/p' /etc/apt/sources.list \
            >"$apt_dir/sources.list.d/debian-src.list"
    fi
    apt_options=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
                 -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
                 -o APT::Sandbox::User=root -o Debug::NoLocking=1)
}

# Fetches Debian source packages through a private apt folder, for the Windows dependency recipes.
# Sourced by scripts/build-windows-deps. The private folder holds deb-src twins of the system's
# Debian entries for this release; the system's own apt configuration is only read.

# Makes the private apt folder in $1 and reads its package lists.
debian_sources_prepare() {
  local apt_dir="$1"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
  local codename
  codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
  local sources="$apt_dir/sources.list"
  : >"$sources"
  : >"$apt_dir/sources.list.d/debian-src.sources"
  for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$list" ] || continue
    awk -v codename="$codename" '$1 == "deb" {
        for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /=/ && $i !~ /\]$/) break
        if ($(i + 1) ~ "^" codename) { $1 = "deb-src"; print }
      }' "$list" >>"$sources"
  done
  for list in /etc/apt/sources.list.d/*.sources; do
    [ -f "$list" ] || continue
    awk -v codename="$codename" 'function flush() {
          if (stanza != "" && types ~ /(^| )deb( |$)/ && suites ~ "(^| )" codename) {
            sub(/Types:[^\n]*/, "Types: deb-src", stanza); printf "%s\n", stanza
          }
          stanza = ""; types = ""; suites = ""
        }
        /^[ \t]*$/ { flush(); next }
        /^#/ { next }
        /^Types:/ { types = $0 }
        /^Suites:/ { suites = $0 }
        { stanza = stanza $0 "\n" }
        END { flush() }' "$list" >>"$apt_dir/sources.list.d/debian-src.sources"
  done
  debian_apt_options=(
    -o "Dir::Etc::SourceList=$sources"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State=$apt_dir"
    -o "Dir::State::status=/var/lib/dpkg/status"
    -o "Dir::Cache=$apt_dir/cache"
    -o "APT::Sandbox::User=root"
  )
  apt-get "${debian_apt_options[@]}" update -qq
}

# The version apt would fetch of source package $1.
debian_source_version() {
  apt-get "${debian_apt_options[@]}" source --print-uris -qq "$1" |
    awk -v package="$1" '$2 ~ "\\.dsc$" { sub("^" package "_", "", $2); sub("\\.dsc$", "", $2); print $2; exit }'
}

# Fetches and unpacks source package $1 into folder $2 and prints the unpacked folder.
debian_source_fetch() {
  mkdir -p "$2"
  (cd "$2" && apt-get "${debian_apt_options[@]}" source -qq "$1" >/dev/null)
  find "$2" -mindepth 1 -maxdepth 1 -type d | head -n1
}

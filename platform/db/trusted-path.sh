# Sourced by pg-instance and tools/run (bash): how a path is taken so that
# no other user can change what it names between its check and its use.
#
# A name stays what it was judged to be only while nobody else may rename
# it: every folder a path passes through is this user's or root's, and no
# other user may write it unless its sticky bit keeps them from renaming
# what is not theirs (/tmp). A symbolic link on the way is followed only
# where this user or root owns it, as the kernel's rule for sticky folders
# has it; another user's link could name anything. An ACL counts as the mode
# it allows: its mask shows in a folder's group bits, so a mode check sees
# what a named user or group may write; a default ACL (which only what is
# made in a folder inherits) shows nowhere but in `ls -ld`'s "+", so a folder
# whose own contents must stay private is refused with any ACL.
#
# What is not there yet is made one folder at a time with mkdir, which fails
# where anything stands at the name, and what stands there then is judged as
# it stands, whoever made it: never `[ -e ] || mkdir`, never `mkdir -p`.
#
# Every refusal comes with what puts it right (TRUST_FIX), the command to
# type, "as root" where this user may not type it; empty where the only way
# is another path.

trusted_me=$(id -u)

# " as root" where this user may not change what user $1 owns.
trusted_as() {
  [ "$trusted_me" = 0 ] || [ "$1" = "$trusted_me" ] || printf ' as root'
}

# " as root" where this user may not remove what stands at path $1, user
# $2's: the name is removed from the folder it is in, which this user must
# be able to write, and rm -r of another user's folder cannot empty it.
trusted_rm_as() {
  local up
  up=$(dirname -- "$1")
  [ "$trusted_me" = 0 ] || { [ "$2" = "$trusted_me" ] && [ -w "$up" ] && [ -x "$up" ]; } || printf ' as root'
}

# Sets TRUST_WHY to why the folder $1 may not be passed through or hold a
# name, empty when it may: a folder of this user's or root's that no other
# user may write unless it is sticky. $2 names what lies below it in the
# reason ("the work folder"). TRUST_FIX is what puts it right: the folder
# given to root, or made sticky; TRUST_AT names the folder refused.
trusted_folder() {
  local f uid user mode
  TRUST_WHY="" TRUST_FIX="" TRUST_AT=$1
  if ! read -r f uid user < <(stat -c '%f %u %U' -- "$1" 2>/dev/null); then
    TRUST_WHY="the folder $1 above $2 is gone or cannot be read"
    return 0
  fi
  mode=$((16#$f))
  if [ $((mode & 0170000)) != $((0040000)) ]; then
    TRUST_WHY="$1 above $2 is no folder"
  elif [ "$uid" != "$trusted_me" ] && [ "$uid" != 0 ]; then
    TRUST_WHY="the folder $1 above $2 belongs to $user (uid $uid): that user could rename $2 away"
    TRUST_FIX="give it to root$(trusted_as 0): chown root: $(printf %q "$1")"
  elif ((mode & 022)) && ! ((mode & 01000)); then
    TRUST_WHY=$(printf 'the folder %s above %s may be written by other users (mode %04o, no sticky bit): they could rename %s away' \
      "$1" "$2" $((mode & 07777)) "$2")
    TRUST_FIX="make it sticky$(trusted_as "$uid"): chmod +t $(printf %q "$1")"
  fi
}

# Walks the absolute path $1 as the kernel would, judging every folder it
# looks a name up in (trusted_folder, $2 naming the end of the path in a
# reason) and following a link only where this user or root owns it. Sets
# TRUST_PATH to the path with its links resolved, TRUST_WHY to why it may
# not be used (empty when it may), and TRUST_MISSING to the first part of
# it that is not there (empty when all is): the rest of TRUST_PATH is then
# the path as written, "." and ".." taken by their names. TRUST_FIX is what
# puts a refusal right (trusted_folder), empty where only another path does,
# and TRUST_AT the folder or link refused.
trusted_walk() {
  local rest=$1 out="" part f uid user hops=0 target missing=""
  TRUST_PATH="" TRUST_WHY="" TRUST_FIX="" TRUST_AT="" TRUST_MISSING=""
  while :; do
    while [ "${rest:0:1}" = / ]; do rest=${rest:1}; done
    [ -n "$rest" ] || break
    part=${rest%%/*}
    rest=${rest:${#part}}
    case $part in
      .) continue ;;
      ..) out=${out%/*}; continue ;;
    esac
    if [ -n "$missing" ]; then
      out=$out/$part
      continue
    fi
    trusted_folder "${out:-/}" "$2"
    [ -z "$TRUST_WHY" ] || return 0
    if ! read -r f uid user < <(stat -c '%f %u %U' -- "$out/$part" 2>/dev/null); then
      missing=$out/$part out=$out/$part
      continue
    fi
    if [ $(((16#$f) & 0170000)) != $((0120000)) ]; then
      out=$out/$part
      continue
    fi
    if [ "$uid" != "$trusted_me" ] && [ "$uid" != 0 ]; then
      TRUST_WHY="$out/$part is a link of $user (uid $uid): a link is followed only where this user or root owns it"
      TRUST_FIX="remove it$(trusted_rm_as "$out/$part" "$uid"): rm $(printf %q "$out/$part")" TRUST_AT=$out/$part
      return 0
    fi
    hops=$((hops + 1))
    if [ "$hops" -gt 40 ]; then
      TRUST_WHY="$1 passes through more than 40 links"
      return 0
    fi
    # Its folder is one no one else may change (judged above), so the
    # link read is the one judged.
    target=$(readlink -- "$out/$part")
    case $target in /*) out="" ;; esac
    rest=$target$rest
  done
  TRUST_PATH=${out:-/} TRUST_MISSING=$missing
}

# Walks to the folder $1 in which a name ($2 in a reason) is made or judged,
# as trusted_walk does, and judges that folder too (trusted_folder): whoever
# may rename what is in it could put their own at the name once the name is
# judged. Sets what trusted_walk sets; a folder that is missing is judged by
# the walk that makes it (trusted_make) and again once it stands.
trusted_dir() {
  trusted_walk "$1" "$2"
  [ -z "$TRUST_WHY" ] && [ -z "$TRUST_MISSING" ] || return 0
  trusted_folder "$TRUST_PATH" "$2"
}

# Makes what is missing of the absolute path $1, one folder at a time, each
# with mkdir and then judged as it stands by the next walk (another user's
# folder or link put there first is refused); the last with mode $3 (default
# by the umask). Sets TRUST_PATH and TRUST_WHY as trusted_walk does, and
# TRUST_MADE to the folders it made, the first one first.
trusted_make() {
  local tries=0
  TRUST_MADE=()
  while :; do
    trusted_walk "$1" "$2"
    [ -z "$TRUST_WHY" ] && [ -n "$TRUST_MISSING" ] || return 0
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then
      TRUST_WHY="$TRUST_MISSING cannot be made: something else takes its name each time"
      return 0
    fi
    if [ "$TRUST_MISSING" = "$TRUST_PATH" ] && [ -n "${3:-}" ]; then
      mkdir -m "$3" -- "$TRUST_MISSING" 2>/dev/null && TRUST_MADE+=("$TRUST_MISSING")
    else
      mkdir -- "$TRUST_MISSING" 2>/dev/null && TRUST_MADE+=("$TRUST_MISSING")
    fi
    # Made or not, the next walk judges what stands there now.
  done
}

# Sets TRUST_FIX for a folder $1 that this command made and then refused,
# "${@:2}" being every folder it made: made with mkdir under a umask that
# lets no other user write, it is what the folder it is made in gives what
# is made there, a default ACL. A folder above that this command made too
# inherited that ACL itself, and is removed with the refusal: the ACL is
# taken off the nearest folder above that this command did not make, which
# stays. setfacl is Debian's package acl, installed first where it is not.
trusted_made_fix() {
  local up made=" ${*:2} " what="the folder it is made in" install=""
  up=$(dirname -- "$1")
  while [[ $made == *" $up "* ]]; do
    up=$(dirname -- "$up") what="the folder it comes from"
  done
  command -v setfacl >/dev/null 2>&1 || install="install Debian's package acl$(trusted_as 0) (apt-get install acl), then "
  TRUST_FIX="${install}take the default ACL off $what$(trusted_as "$(stat -c %u -- "$up" 2>/dev/null || echo 0)"): setfacl -k $(printf %q "$up")"
}

# Removes the folders "$@" that this command made (the first made first;
# nothing was written in them), the last made first, as a refusal does, and
# sets TRUST_LEFT to the command that removes those that stay (something
# was put in them meanwhile), empty when none does.
trusted_unmake() {
  local i left=()
  for ((i = $#; i >= 1; i--)); do
    rmdir -- "${!i}" 2>/dev/null || left=("${!i}" "${left[@]}")
  done
  TRUST_LEFT=""
  [ ${#left[@]} -eq 0 ] || TRUST_LEFT="rm -r$(printf ' %q' "${left[@]}")"
}

# Whether the folder or file $1 carries an ACL (ls -ld shows "+"), read as
# it stands.
has_acl() {
  local mode
  mode=$(ls -ld -- "$1" 2>/dev/null) || return 1
  [ "${mode:10:1}" = + ]
}

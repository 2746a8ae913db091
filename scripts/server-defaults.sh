# Shared by scripts/serve and scripts/play: where the development backend keeps its data (beside the
# game's own data folder) and what it serves (the dev build's content). Sourced, not run.
game_data="${CINESTORY_DATA_DIR:-${XDG_DATA_HOME:+$XDG_DATA_HOME/cinestory}}"
game_data="${game_data:-$HOME/.local/share/cinestory}"
server_defaults=(
    --data "$game_data/server"
    --content build/dev/content-server
    --promotion build/dev/promotion-host
    --seed build/dev/server-seed
    --port 0
)

// Writes the seeds of the ratings answer targets whose texts are longer than the fields
// they go into (a server fault the readers assert and cut):
//   long_text_seeds RATINGS_CORPUS STRONGEST_TOP_CORPUS
// The files "long_texts.bin" in fuzz/corpus/ratings_answer and strongest_top_answer were
// made with it.
#include <cstdio>
#include <fstream>
#include <string>

#include "ratings.pb.h"
#include "strongest_top.pb.h"

namespace {

void overLong(game_logic::ratings::PlayerRatingsInfo* p) {
    p->set_player_id("player-" + std::string(80, 'p'));
    p->set_player_name("A name longer than any field gives a name: " + std::string(120, 'n'));
    p->set_player_country_code("not-a-country-code");
    p->set_rank(1);
    p->set_corporation_id("corporation-" + std::string(80, 'c'));
    p->set_corporation_name("A corporation name beyond its field " + std::string(120, 'c'));
}

bool write(const std::string& path, char kind, const std::string& body) {
    std::ofstream out(path, std::ios::binary);
    out << kind << body;
    if (!out) std::fprintf(stderr, "cannot write '%s'\n", path.c_str());
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s RATINGS_CORPUS STRONGEST_TOP_CORPUS\n", argv[0]);
        return 2;
    }
    game_logic::ratings::PlayersRatingsResponse players;
    overLong(players.add_players());
    game_logic::strongest_top::StrongestTopResponse top;
    overLong(top.add_players());
    // The first byte picks the answer: 0 the players' ratings, 1 the strongest-top list.
    const bool written = write(std::string(argv[1]) + "/long_texts.bin", 0, players.SerializeAsString()) &&
                         write(std::string(argv[2]) + "/long_texts.bin", 1, top.SerializeAsString());
    return written ? 0 : 1;
}

// VersusTestEnv.h: a versus game on the shipped sheets: the opponent's byte messages sent through
// the host callback, and the key positions of the board.
#pragma once

#include <string>
#include <vector>

#include "../play/PlayTestEnv.h"
#include "engine/core/Director.h"
#include "host/DrelVanCallbacks.h"
#include "host/dNetworkManager.h"
#include "play/BoardLayout.h"
#include "rules/dGamehandler.h"
#include "versus/MultiPlayScene.h"

class VersusTestEnv : public PlayTestEnv {
protected:
    static constexpr int kFramesPerTick = 61;

    static eng::Vec2 keyPos(char letter) {
        int tag = letter - 'a';
        for (const board::KeyRow& row : board::kKeyRows)
            if (tag >= row.firstLetter && tag < row.firstLetter + row.count)
                return {row.firstX + board::kKeyStep * static_cast<float>(tag - row.firstLetter), row.y};
        return {};
    }
    static void send(std::initializer_list<int> values) { send(std::vector<int>(values)); }
    static void send(const std::vector<int>& values) {
        std::string message;
        for (int v : values) message += static_cast<char>(v);
        DrelVanCallbacks::doneGooPlayMessage(message.data(), message.size());
    }
    static dNetworkManager* net() { return dNetworkManager::SharedInstance(); }

    // A versus scene entered from a match, its VS screen up.
    MultiPlayScene* enter(const std::string& word) {
        useWord(word);
        dGamehandler* game = dGamehandler::SharedInstance();
        game->mode = MODE_VERSUS;
        game->category = CATEGORY_EVERY;
        game->question.clear();
        net()->signedIn = true;
        scene = run<MultiPlayScene>(MultiPlayScene::scene());
        return scene;
    }
    // The agreement (category food, word 0 of its 'a' list) and the round start; the VS screen
    // closes at its next tick and the round begins.
    void startRound(int opponentStarts) {
        send({'f', 20, opponentStarts, 'a', 0});
        send({'g'});
        frames(kFramesPerTick + 1);
    }
    void guess(const std::string& letters) {
        for (char c : letters) tap(keyPos(c));
    }
    // An opponent key, applied and shown to its end.
    void opponentKey(char letter, bool hit) {
        send({'h', letter - 'a', hit ? 1 : 0});
        frames(32);
    }
    std::vector<int> hostCodes() const {
        std::vector<int> codes;
        for (const auto& call : host.calls)
            if (call.method == "doJniMessage" && !call.args.empty()) codes.push_back(call.args[0].i);
        return codes;
    }

    MultiPlayScene* scene = nullptr;
};

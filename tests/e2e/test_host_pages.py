"""test_host_pages.py: what a phone opens, opened on the desktop: every host message that shows a
page hands the game-services server's page to the browser (a recorder here), and the trace says so."""
import unittest
import urllib.request

from services import Server
from session import Session
from shots import keep
from test_more import GAMES, ICON_TAP, CatalogueServer

GIFT, SHARE, MORE, OPTION = (240, 226), (185, 30), (240, 131), (446, 690)
REVIEW, FACE, INFO = (240, 234), (240, 161), (240, 88)
GAME_MENU, AWARDS, RANKING = (445, 30), (378, 417), (378, 333)  # the menu's items once it has slid in


def tap(at):
    return f"tap {at[0]} {at[1]}"


class HostPages(unittest.TestCase):
    def setUp(self):
        self.server = Server()
        self.addCleanup(self.server.close)
        self.web = "http://" + self.server.address

    def opens(self, game, *lines):
        """Sends the lines; returns the one address they handed to the browser."""
        before = len(game.of("open"))
        game.send(*lines)
        game.frames(3)
        new = game.of("open")[before:]
        self.assertEqual(len(new), 1, f"{lines}: {new}")
        return new[0]["url"]

    def test_the_menu_and_option_popup_open_the_servers_pages(self):
        game = Session("--server", self.server.url)
        self.addCleanup(game.close)
        game.frames(95)
        game.send(tap(GIFT))
        game.frames(40)
        urls = {"share": self.opens(game, tap(SHARE)), "more games": self.opens(game, tap(MORE))}
        game.send(tap(OPTION))
        game.frames(30)
        urls.update(review=self.opens(game, tap(REVIEW)), social=self.opens(game, tap(FACE)),
                    info=self.opens(game, tap(INFO)))
        keep(game.shot("option-popup.png"))
        game.send("key back")
        game.frames(30)
        game.send(tap(GAME_MENU))
        game.frames(40)
        keep(game.shot("game-menu.png"))
        # Not signed in, the awards button shows the leaderboards too.
        urls.update(awards=self.opens(game, tap(AWARDS)), ranking=self.opens(game, tap(RANKING)))
        self.assertEqual(urls, {"share": self.web + "/game/share", "more games": self.web + "/games",
                                "review": self.web + "/game/review", "social": self.web + "/game/social",
                                "info": self.web + "/info", "awards": self.web + "/leaderboards",
                                "ranking": self.web + "/leaderboards"})
        for what, url in urls.items():
            with urllib.request.urlopen(url, timeout=10) as answer:
                self.assertEqual(answer.status, 200, what)
        game.frames(30)  # the recorder runs beside the game
        self.assertEqual(sorted(game.opened()), sorted(urls.values()))

    def test_a_game_chosen_in_the_catalogue_opens_its_page(self):
        catalogue = CatalogueServer()
        self.addCleanup(catalogue.close)
        catalogue.publish(rate=100)
        game = Session("--server", self.server.url, "--cdn", catalogue.base, "--consent-delay", "30",
                       "--nation", "KR")
        self.addCleanup(game.close)
        game.send("wait 31")
        game.frames(40)
        self.assertEqual(game.scene(), "MoreScene")
        url = self.opens(game, tap(ICON_TAP))
        chosen = game.of("text", code=98)[-1]["text"]
        self.assertIn(chosen, GAMES)
        self.assertEqual(url, self.web + "/games/" + chosen)


if __name__ == "__main__":
    unittest.main()

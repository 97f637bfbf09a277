// NoticeTexts.cpp: the notice texts; index 0 closes the game, 1 leaves a game, 2 restarts, 3 asks
// for a review, 4 asks for a game-services login.
#include "host/NoticeTexts.h"

namespace {

// Index 0 is English; 1..15 follow the host's language numbers.
const std::array<NoticeTable, 16> kNoticeTables = {{
    // English
    {"Are you sure you want to close the game?", "Are you sure you want to leave this game?", "Restart?",
     "Did you enjoy the game ?\nPlease review if you liked the game",
     "Requires game center login.\nLogin to the game center\n in iPhone settings"},
    // Korean
    {"게임을 종료하시겠습니까?", "이 게임에서 나가시겠습니까?", "다시 시작하시겠습니까?",
     "게임이 즐거우셨나요?\n마음에 드셨다면 리뷰를 남겨 주세요",
     "게임 센터 로그인이 필요합니다.\niPhone 설정에서\n 게임 센터에 로그인해 주세요"},
    // Japanese
    {"ゲームを終了しますか？", "このゲームをやめますか？", "やり直しますか？",
     "ゲームは楽しめましたか？\n気に入ったらレビューをお願いします",
     "Game Centerへのログインが必要です。\niPhoneの設定で\n Game Centerにログインしてください"},
    // Chinese (Taiwan)
    {"確定要關閉遊戲嗎？", "確定要離開這場遊戲嗎？", "要重新開始嗎？",
     "喜歡這款遊戲嗎？\n喜歡的話請給我們評價",
     "需要登入 Game Center。\n請在 iPhone 設定中\n 登入 Game Center"},
    // Spanish
    {"¿Seguro que quieres cerrar el juego?", "¿Seguro que quieres abandonar esta partida?", "¿Reiniciar?",
     "¿Te ha gustado el juego?\nSi te gustó, déjanos una reseña",
     "Se requiere iniciar sesión en Game Center.\nInicia sesión en Game Center\n en los ajustes del iPhone"},
    // Russian
    {"Вы уверены, что хотите закрыть игру?", "Вы уверены, что хотите выйти из этой игры?", "Начать заново?",
     "Вам понравилась игра?\nЕсли да, пожалуйста, оставьте отзыв",
     "Требуется вход в Game Center.\nВойдите в Game Center\n в настройках iPhone"},
    // Portuguese
    {"Tem certeza de que deseja fechar o jogo?", "Tem certeza de que deseja sair desta partida?",
     "Reiniciar?", "Gostou do jogo?\nSe gostou, deixe sua avaliação",
     "É necessário entrar no Game Center.\nEntre no Game Center\n nos ajustes do iPhone"},
    // German
    {"Möchtest du das Spiel wirklich beenden?", "Möchtest du diese Partie wirklich verlassen?",
     "Neu starten?", "Hat dir das Spiel gefallen?\nDann schreib bitte eine Bewertung",
     "Anmeldung beim Game Center erforderlich.\nMelde dich in den iPhone-Einstellungen\n beim Game Center "
     "an"},
    // French
    {"Voulez-vous vraiment fermer le jeu ?", "Voulez-vous vraiment quitter cette partie ?", "Recommencer ?",
     "Le jeu vous a plu ?\nSi oui, laissez-nous un avis",
     "Connexion au Game Center requise.\nConnectez-vous au Game Center\n dans les réglages de l'iPhone"},
    // Chinese (China)
    {"确定要关闭游戏吗？", "确定要离开这局游戏吗？", "要重新开始吗？",
     "喜欢这款游戏吗？\n喜欢的话请给我们评价",
     "需要登录 Game Center。\n请在 iPhone 设置中\n 登录 Game Center"},
    // Italian
    {"Vuoi davvero chiudere il gioco?", "Vuoi davvero abbandonare questa partita?", "Ricominciare?",
     "Ti è piaciuto il gioco?\nSe ti è piaciuto, lascia una recensione",
     "È necessario accedere a Game Center.\nAccedi a Game Center\n dalle impostazioni dell'iPhone"},
    // Thai
    {"คุณแน่ใจหรือไม่ว่าต้องการปิดเกม?", "คุณแน่ใจหรือไม่ว่าต้องการออกจากเกมนี้?", "เริ่มใหม่?",
     "คุณสนุกกับเกมนี้ไหม?\nถ้าชอบ โปรดเขียนรีวิวให้เรา",
     "ต้องเข้าสู่ระบบ Game Center\nโปรดเข้าสู่ระบบ Game Center\n ในการตั้งค่าของ iPhone"},
    // Indonesian
    {"Apakah Anda yakin ingin menutup game?", "Apakah Anda yakin ingin keluar dari game ini?", "Mulai ulang?",
     "Apakah Anda menikmati game ini?\nJika suka, mohon beri ulasan",
     "Perlu masuk ke Game Center.\nMasuk ke Game Center\n di pengaturan iPhone"},
    // Vietnamese
    {"Bạn có chắc muốn đóng trò chơi không?", "Bạn có chắc muốn rời khỏi ván chơi này không?", "Chơi lại?",
     "Bạn có thích trò chơi không?\nNếu thích, hãy để lại đánh giá nhé",
     "Cần đăng nhập Game Center.\nHãy đăng nhập Game Center\n trong Cài đặt của iPhone"},
    // Hindi
    {"क्या आप वाकई गेम बंद करना चाहते हैं?", "क्या आप वाकई यह गेम छोड़ना चाहते हैं?", "फिर से शुरू करें?",
     "क्या आपको गेम पसंद आया?\nपसंद आया हो तो कृपया समीक्षा दें",
     "Game Center में लॉगिन ज़रूरी है।\niPhone की सेटिंग्स में\n Game Center में लॉगिन करें"},
    // Turkish
    {"Oyunu kapatmak istediğinize emin misiniz?", "Bu oyundan ayrılmak istediğinize emin misiniz?",
     "Yeniden başlatılsın mı?", "Oyunu beğendiniz mi?\nBeğendiyseniz lütfen değerlendirin",
     "Game Center girişi gerekiyor.\niPhone ayarlarından\n Game Center'a giriş yapın"},
}};

}  // namespace

// Picks one row of a constant table that has a row per language and a column per notice.
// dNetworkManager::loadNotice walks the row and queues its texts in order, and getNotice later
// finds them by position, so each row must keep the same order of notices. Adjacent literals are
// joined by the compiler, as in the last German text, so a lost comma would merge two notices and
// leave a null pointer at the end of the row. The table has static storage, so the returned
// reference stays valid and nothing is copied here.
const NoticeTable& noticeTableFor(int languageCode) {
    // Number 0 and everything outside the table share the English row, so a caller needs no check
    // of its own: -1, which the bridge holds until the host reports a language, gives English, and
    // so does 16. The upper limit comes from the table's size, so a row added at the end, with the
    // array size raised to 17, makes 16 valid without a change here. The size is cast to int to
    // keep the comparison signed.
    if (languageCode < 1 || languageCode >= static_cast<int>(kNoticeTables.size())) return kNoticeTables[0];
    // The number is the row index itself, with no mapping between: 4 gives Spanish, 7 German and
    // 15 Turkish. A row inserted in the middle would therefore shift the later languages away from
    // the host's numbers. The subscript does not check its range; the test above is what keeps it
    // within the table.
    return kNoticeTables[static_cast<std::size_t>(languageCode)];
}

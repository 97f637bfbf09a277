// ContentFilesTest.cpp: content/ is served by safe names only, with caching headers and a size limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "content/ContentRoutes.h"

namespace {

namespace fs = std::filesystem;

// Builds a throwaway folder tree under /tmp and checks what can be fetched from it: which names
// pass, which headers and link addresses come back, and what gets 304, 404 or 405. ContentFiles is
// given a root folder and ContentRoutes answers requests from it, so each routing test builds that
// pair and hands it requests made by get. A secret file lies beside the root, with links inside
// the root leading to it, so a leak would show in an answer's body. The last test does without the
// fixture and runs the same pair on the content folder of the source tree.
class ContentFilesTest : public testing::Test {
protected:
    ContentFilesTest() {
        // mkdtemp writes the unique name over the X's, so the pattern must be a writable array and
        // not a string literal.
        char pattern[] = "/tmp/drelvan-content-XXXXXX";
        base = mkdtemp(pattern);
        root = base / "content";
        fs::create_directories(root / "moregame" / "img");
        fs::create_directories(root / "pages");
        // The {base} mark is replaced by the server's address when the file is served; later tests
        // look for the result.
        write(root / "moregame" / "main.json", R"({"CATEGORYS":{"words":"{base}/moregame/words.json"}})");
        write(root / "moregame" / "img" / "icon.png", "\x89PNG");
        write(root / "pages" / "game.html", "<p>game</p>");
        write(base / "secret.json", R"({"secret":1})");
        // One link is a file, the other a folder. moregame/up/secret.json has no dot segment in
        // it, yet leads out of the root, so looking at the name alone cannot stop it.
        fs::create_symlink(base / "secret.json", root / "moregame" / "link.json");
        fs::create_directory_symlink(base, root / "moregame" / "up");
        // One byte over the limit, the smallest size that must be refused.
        write(root / "moregame" / "big.json", std::string(content::kMaxContentBytes + 1, ' '));
    }
    // remove_all deletes a symbolic link itself and does not follow it, so the link back to base
    // causes no loop.
    ~ContentFilesTest() override { fs::remove_all(base); }

    // The temporary stream is closed at the end of the statement, so the bytes are on file before
    // anything reads them.
    static void write(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    http::Request get(const std::string& path, const std::string& query = "") {
        http::Request request;
        request.method = "GET";
        request.path = path;
        request.query = query;
        // This stays the first header, since a later test overwrites headers[0] to change the
        // host.
        request.headers.emplace_back("host", "127.0.0.1:8123");
        return request;
    }

    // The outer folder, which the destructor deletes; only root, inside it, is served.
    fs::path base;
    fs::path root;
    content::ContentFiles files{""};
};

TEST_F(ContentFilesTest, NamesThatCouldLeaveTheFolderAreNotSafe) {
    for (const char* name :
         {"moregame/main.json", "pages/game.html", "moregame/img/icon.png", "a-b_c.1/d.webp"}) {
        EXPECT_TRUE(content::safeName(name)) << name;
    }
    // Refused are empty and absolute names, dot segments, doubled or trailing slashes, a leading
    // dot, backslashes, percent signs, a missing or unlisted extension, and letters outside ASCII.
    // The escaped %2e%2e is turned down as it stands rather than decoded.
    for (const char* name :
         {"", "/etc/passwd.json", "../secret.json", "moregame/../../secret.json", "moregame/./x.json",
          "moregame//main.json", ".hidden.json", "moregame/", "moregame\\main.json", "moregame/%2e%2e/x.json",
          "moregame/main", "moregame/run.sh", "moregame/m\xc3\xa4in.json"}) {
        EXPECT_FALSE(content::safeName(name)) << name;
    }
    // The explicit length keeps the zero byte: 18 characters, the zero, then 5 for ".json" make
    // 24. Such a name ends in a good extension, while a C file call would stop reading it at the
    // zero.
    EXPECT_FALSE(content::safeName(std::string("moregame/main.json\0.json", 24)));
}

TEST_F(ContentFilesTest, FilesComeWithTheirTypeCachingHeadersAndTheServersAddress) {
    content::ContentFiles served(root.string());
    content::ContentRoutes routes(served, "http://fallback:1");
    std::optional<http::Response> main = routes.handle(get("/moregame/main.json"));
    ASSERT_TRUE(main);
    EXPECT_EQ(main->status, 200);
    EXPECT_EQ(main->contentType, "application/json");
    // The address comes from the request's Host header; the fallback given to ContentRoutes is not
    // used here.
    EXPECT_EQ(main->body, R"({"CATEGORYS":{"words":"http://127.0.0.1:8123/moregame/words.json"}})");
    EXPECT_FALSE(http::headerOf(*main, "ETag").empty());
    EXPECT_FALSE(http::headerOf(*main, "Last-Modified").empty());
    EXPECT_EQ(http::headerOf(*main, "Cache-Control"), "public, max-age=300");

    http::Request again = get("/moregame/main.json");
    // Sending the ETag back unchanged says that the client already holds this content, so the
    // answer is 304 without a body.
    again.headers.emplace_back("if-none-match", std::string(http::headerOf(*main, "ETag")));
    std::optional<http::Response> unchanged = routes.handle(again);
    EXPECT_EQ(unchanged->status, 304);
    EXPECT_TRUE(unchanged->body.empty());

    EXPECT_EQ(routes.handle(get("/moregame/img/icon.png"))->contentType, "image/png");
    EXPECT_EQ(routes.handle(get("/game"))->body, "<p>game</p>");
    // No value at all means that the path is not for these routes, which differs from a 404 for a
    // missing file.
    EXPECT_FALSE(routes.handle(get("/api/me")));
}

TEST_F(ContentFilesTest, AHostHeaderThatIsNotAPlainAddressGivesTheServersOwn) {
    content::ContentFiles served(root.string());
    content::ContentRoutes routes(served, "http://fallback:1");
    // The host is pasted into a JSON body, so a quote in it could end the string and add members.
    // Also refused are an empty host, a space, a slash, a port with a letter and a port of six
    // digits.
    for (const char* host : {"", "evil\"}],\"x\":\"", "a b", "host:12x", "h/x", "host:123456"}) {
        http::Request request = get("/moregame/main.json");
        request.headers[0].second = host;
        EXPECT_NE(routes.handle(request)->body.find("http://fallback:1/moregame"), std::string::npos) << host;
    }
}

TEST_F(ContentFilesTest, OnATlsServerTheLinksAreHttps) {
    content::ContentFiles served(root.string());
    content::ContentRoutes routes(served, "http://fallback:1");
    routes.setFallbackOrigin("https://127.0.0.1:8443");
    // Only the scheme is taken from the fallback origin. Host and port still follow the header,
    // hence 8123 and not 8443.
    EXPECT_EQ(routes.handle(get("/moregame/main.json"))->body,
              R"({"CATEGORYS":{"words":"https://127.0.0.1:8123/moregame/words.json"}})");
}

TEST_F(ContentFilesTest, LinksOutBigFilesAndMissingOnesAreNotServed) {
    content::ContentFiles served(root.string());
    content::ContentRoutes routes(served, "http://fallback:1");
    // In order: a link out, a path through a linked folder, a parent segment, a file over the
    // limit, a missing file and a folder. All get the same 404, so the answer does not tell them
    // apart.
    for (const char* path : {"/moregame/link.json", "/moregame/up/secret.json", "/moregame/../secret.json",
                             "/moregame/big.json", "/moregame/none.json", "/moregame/img"}) {
        std::optional<http::Response> answer = routes.handle(get(path));
        ASSERT_TRUE(answer) << path;
        EXPECT_EQ(answer->status, 404) << path;
        // This fails on the secret's content and also on an error text that repeats the requested
        // path.
        EXPECT_EQ(answer->body.find("secret"), std::string::npos) << path;
    }
    http::Request post = get("/moregame/main.json");
    post.method = "POST";
    EXPECT_EQ(routes.handle(post)->status, 405);
}

TEST(ShippedContentTest, ThePolicyDocumentsAndTheCatalogueAreThere) {
    content::ContentFiles shipped(std::string(DRELVAN_SOURCE) + "/content");
    content::ContentRoutes routes(shipped, "http://127.0.0.1:1");
    // Unlike the fixture's get, this one sends no Host header, so links carry the fallback
    // address, as the catalogue check below expects.
    auto get = [&](const std::string& path, const std::string& query = "") {
        http::Request request;
        request.method = "GET";
        request.path = path;
        request.query = query;
        return routes.handle(request);
    };
    EXPECT_NE(get("/policy_ver_check/policy.json")->body.find("\"version\""), std::string::npos);
    EXPECT_NE(get("/terms", "game=com.tavelin.drelvan&lang=ko&os=aos")->body.find("이용약관"),
              std::string::npos);
    // French has no text of its own here and gets the English one, as does a request without a
    // language.
    EXPECT_NE(get("/terms", "lang=fr")->body.find("Terms of service"), std::string::npos);
    EXPECT_NE(get("/personal", "lang=ko")->body.find("개인정보"), std::string::npos);
    EXPECT_NE(get("/personal")->body.find("Personal information"), std::string::npos);
    std::string category = get("/moregame/words.json")->body;
    EXPECT_NE(category.find("http://127.0.0.1:1/moregame/img/more_bg_row"), std::string::npos);
    for (const char* picture : {"more_bg_row", "more_gotit", "more_plate", "more_more", "more_start",
                                "more_close", "icon_pebblepath"}) {
        // Every picture must exist in both formats: 7 names times 2 extensions make 14 requests.
        for (const char* extension : {".png", ".webp"}) {
            std::optional<http::Response> image = get(std::string("/moregame/img/") + picture + extension);
            EXPECT_EQ(image->status, 200) << picture << extension;
        }
    }
    for (const char* page : {"/game", "/game/review", "/game/share", "/game/social", "/style.css"}) {
        EXPECT_EQ(get(page)->status, 200) << page;
    }
}

}  // namespace

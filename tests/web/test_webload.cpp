// The web page under load on loopback: 8 clients at once, 200 requests each (the form pages and,
// every tenth, a work request sent), none lost and the median answer within 20 ms.
#include "webclient.h"
#include "testsupport.h"
#include "app/demoplant.h"
#include "app/session.h"
#include <algorithm>

using namespace tamsel;
using namespace tamsel::test;

namespace {

// One client: its requests one after another, each sent when the last was answered.
struct LoadClient {
    QNetworkAccessManager nam;
    QString base;
    // Requests still to send; next() calls done once this reaches zero.
    int left = 200;
    int sent = 0;
    int posts = 0;
    // Empty until the first reply whose body holds a token.
    QString csrf;
    std::vector<qint64> times;
    std::vector<int> statuses;
    std::function<void()> done;

    void next()
    {
        if (left == 0) {
            done();
            return;
        }
        --left;
        // If the first reply gives the token, sent values 9, 19, … 199 are posts, so each client
        // makes 20 posts out of its 200 requests.
        const bool post = !csrf.isEmpty() && sent % 10 == 9;
        QNetworkRequest request(QUrl(base + "/request/PM1-VAC"));
        // Kept on the heap because it must live until the reply's finished lambda, which deletes
        // it.
        auto *timer = new QElapsedTimer;
        timer->start();
        QNetworkReply *reply;
        if (post) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
            reply = nam.post(request, "title=LOAD+" + QByteArray::number(sent) + "&requestor=CARL+FITTER&note=&csrf=" +
                                          QUrl::toPercentEncoding(csrf));
            ++posts;
        } else {
            reply = nam.get(request);
        }
        ++sent;
        // Using the reply as context drops the connection when the reply is deleted. The next
        // request is sent only from here, so each client has one request in flight at a time.
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, timer] {
            times.push_back(timer->elapsed());
            delete timer;
            statuses.push_back(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
            const QString body = QString::fromUtf8(reply->readAll());
            // Only the first body that yields a token sets csrf; every later post reuses it.
            if (csrf.isEmpty())
                csrf = WebClient::csrfOf(body);
            reply->deleteLater();
            next();
        });
    }
};

TEST(WebLoad, EightClientsLoseNothingAndAnswerQuickly)
{
    TempDb t;
    resetSession();
    fillDemoPlant(*t.db, QDate::currentDate());
    const qint64 before = scalar(*t.db, "SELECT COUNT(*) FROM workrequest").toLongLong();
    web::ServerOptions options;
    options.requestsPerMinute = 1000000;   // one address for every client here
    options.burst = 100000;
    web::WorkRequestServer server(*t.db, options);
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();

    constexpr int Clients = 8;
    std::vector<std::unique_ptr<LoadClient>> clients;
    QEventLoop loop;
    int running = Clients;
    for (int i = 0; i < Clients; ++i) {
        auto c = std::make_unique<LoadClient>();
        c->base = QStringLiteral("http://127.0.0.1:%1").arg(server.port());
        // running and loop are locals that outlive loop.exec(), so capturing them by reference is
        // sound.
        c->done = [&] {
            if (--running == 0)
                loop.quit();
        };
        clients.push_back(std::move(c));
    }
    for (auto &c : clients)
        c->next();
    QTimer::singleShot(240000, &loop, &QEventLoop::quit);   // a generous bound for a busy machine
    loop.exec();
    // If the time bound fired first, running is still above zero.
    ASSERT_EQ(running, 0) << "the clients did not finish";

    std::vector<qint64> all;
    int posts = 0;
    for (const auto &c : clients) {
        EXPECT_EQ(c->statuses.size(), 200u);
        EXPECT_EQ(std::count(c->statuses.begin(), c->statuses.end(), 200), 200);
        all.insert(all.end(), c->times.begin(), c->times.end());
        posts += c->posts;
    }
    ASSERT_EQ(all.size(), size_t(Clients * 200));
    // 20 posts per client would make 160 in all; the bound of 120 leaves room for a token found
    // late.
    EXPECT_GT(posts, Clients * 15);
    // Every work request sent is stored: none lost, none twice.
    EXPECT_EQ(scalar(*t.db, "SELECT COUNT(*) FROM workrequest").toLongLong(), before + posts);
    // A partial sort puts the element at index 800 of the 1600 in place, which is the upper of the
    // two middle values.
    std::nth_element(all.begin(), all.begin() + all.size() / 2, all.end());
    const qint64 median = all[all.size() / 2];
    std::cout << "median " << median << " ms over " << all.size() << " requests, " << posts << " posts\n";
    EXPECT_LT(median, 20);
}

} // namespace

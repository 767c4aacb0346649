// Every share request the game sends to the host app: an invitation to one
// friend or to the timeline from the share screen, and the level-pass
// screenshot to the timeline. Each calls a static method of the app's
// activity class and returns at once; a missing method is only logged.
#pragma once

class WeiXinShare {
public:
    virtual ~WeiXinShare() = default;

    // sendMsgToFriend ()V.
    static void sendToFriend();
    // sendMsgToTimeLine ()V.
    static void sendToTimeLine();
    // passLevelSendMsgToTimeLine (I)I with `number`; its result is ignored.
    static void passLevelSendToTimeLine(int number);

private:
    WeiXinShare() = default;
};

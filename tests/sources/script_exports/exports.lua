-- Drives the program's script exports group by group in a state built from the full
-- registration list. Each entry of `sections` is one step; the test runs a step, pumps
-- the engine where a step waits for something, and reads the failures the step noted.

local failures = {}

local function fail(what)
    failures[#failures + 1] = what
end

local function check(cond, what)
    if not cond then fail(what) end
end

local function eq(got, want, what)
    if got ~= want then fail(string.format("%s: got %s, want %s", what, tostring(got), tostring(want))) end
end

local function near(got, want, within, what)
    if type(got) ~= 'number' or math.abs(got - want) > within then
        fail(string.format("%s: got %s, want %s", what, tostring(got), tostring(want)))
    end
end

-- A call that must raise a script error whose text holds `needle`.
local function refused(fn, needle, what)
    local ok, err = pcall(fn)
    if ok then
        fail(what .. ": no error")
    elseif not tostring(err):find(needle, 1, true) then
        fail(what .. ": error '" .. tostring(err) .. "'")
    end
end

local function constants(group, list, name)
    for k, v in pairs(list) do eq(group[k], v, name .. '.' .. k) end
end

function takeFailures()
    local text = table.concat(failures, '\n')
    failures = {}
    return text
end

sections = {}

function sections.propertyLists()
    constants(plist, {tBool = 0, tInt = 1, tFloat = 2, tData = 3, tString = 4, tArray = 5, tDict = 6, tNum = 7},
              'plist')
    local d = plist_createNewDict()
    eq(d:getType(), plist.tDict, 'new dict type')
    eq(d:getName(), nil, 'root name')
    local missing = d:getElem('absent')
    eq(missing:isValid(), false, 'missing isValid')
    eq(missing:getType(), plist.tNum, 'missing type')
    eq(missing:getName(), '', 'missing name')
    eq(missing:getString(), '', 'missing string')

    d:addInt('n', 5)
    eq(d:getElem('n'):getInt(), 5, 'int')
    eq(d:getElem('n'):getFloat(), 5, 'int as float')
    eq(d:getElem('n'):getName(), 'n', 'child name')
    eq(plist_elemToString(d:addFloat('f', 1.5)), '1.500000', 'float text')
    eq(plist_elemToString(d), '[dict]', 'dict text')
    eq(d:getElem('n'):addBool('b', true):isValid(), false, 'addBool on an Int')
    local list = d:addArray('list')
    list:addString('', 'first')
    list:addBool('', true)
    eq(plist_getElemByIndex(list, 1):getBool(), true, 'by index')
    eq(plist_getElemByIndex(list, 2):isValid(), false, 'index out of range')
    d:addDict('inner'):addString('deep', 'x')
    eq(d:getElemByPath('inner.deep'):getString(), 'x', 'by path')
    eq(d:getNumElems(), 4, 'children')

    -- Saved into documents and read back, in both forms.
    constants(file, {stData = 0, stDocuments = 1, stCache = 3, stPersistentStorage = 2, stNone = 4, stLocal = 5,
                     numStorageTypes = 7}, 'file')
    eq(plist_saveToFile('saved.plist', file.stDocuments, d, false), true, 'save text')
    eq(plist_saveToFile('saved.bplist', file.stCache, d, true), true, 'save binary')
    eq(file_isExists(file.stDocuments, 'saved.plist'), true, 'saved file exists')
    eq(file_isExists(file.stDocuments, 'never.plist'), false, 'absent file')
    for _, where in ipairs({{'saved.plist', file.stDocuments}, {'saved.bplist', file.stCache}}) do
        local back = plist_loadFromFile(where[1], where[2])
        eq(back:getElemByPath('inner.deep'):getString(), 'x', where[1] .. ' read back')
        eq(plist_getElemByIndex(back:getElem('list'), 0):getString(), 'first', where[1] .. ' array')
        back:clear()
        eq(back:isValid(), false, 'cleared root')
    end
    eq(plist_loadFromFile('never.plist', file.stDocuments):isValid(), false, 'load of a missing file')
    d:clear()
end

-- The test runs in UTC.
function sections.times()
    local epoch = quv_time_convertUtcSecondsToTimeDate(0)
    eq(epoch:getYear(), 1970, 'epoch year')
    eq(epoch:getMonth(), 1, 'epoch month')
    eq(epoch:getMDay(), 1, 'epoch day')
    eq(epoch:getYDay(), 1, 'epoch day of year')
    eq(epoch:getWDay(), 5, 'a Thursday')
    local sunday = quv_time_convertUtcSecondsToTimeDate(3 * 86400 + 3600 * 13 + 61)
    eq(sunday:getWDay(), 1, 'a Sunday')
    eq(sunday:getHour(), 13, 'hour')
    eq(sunday:getMinute(), 1, 'minute')
    eq(sunday:getSecond(), 1, 'second')
    local now = quv_time_getTimeDate()
    check(now:getYear() >= 2024, 'current year')
    check(quv_time_getSecondsSince1970() > 1700000000, 'current seconds')
end

function sections.resources()
    constants(resource_loader, {rtAtlas = 0, rtMaterial = 1, rtSound = 2, rtModel = 3, rtAnimation = 5,
                                numResourceTypes = 6, rsLoaded = 0, rsUnloaded = 1, rsNumStates = 2}, 'resource_loader')
    eq(resource_loader_getResourceState(resource_loader.rtMaterial, 'never', 'nowhere', file.stData),
       resource_loader.rsNumStates, 'never declared')
    resource_loader_wantLoaded(resource_loader.rtMaterial, 'thing', 'things', file.stData)
    eq(resource_loader_getResourceState(resource_loader.rtMaterial, 'thing', 'things', file.stData),
       resource_loader.rsUnloaded, 'declared, not loaded yet')
    resource_loader_processResourcesBlocking()
    eq(resource_loader_getResourceState(resource_loader.rtMaterial, 'thing', 'things', file.stData),
       resource_loader.rsLoaded, 'loaded')
    eq(resource_loader_unloadInstantly(resource_loader.rtMaterial, 'thing', 'things', file.stData), true, 'unload')
    resource_loader_wantAllUnloaded()
end

function sections.services()
    check(type(performance_tester_getMemoryScore()) == 'number', 'memory score')
    check(type(performance_tester_getCpuScore()) == 'number', 'cpu score')
    -- No platform hooks here.
    eq(notification_scheduleLocalNotification('t', 'b', 1, 2, true, false, 's'), false, 'schedule')
    eq(notification_cancelLocalNotification(3), false, 'cancel')
    eq(notification_cancelAllLocalNotifications(), false, 'cancel all')
    constants(ConsentFlag, {IsConsentRequired = 0, HasAcceptedAdvertising = 1, HasAcceptedPersonalizedAdvertising = 2,
                            IsGDPRShown = 3, CanShowConsentPreferences = 4}, 'ConsentFlag')
    eq(platform_consentHasFlag(ConsentFlag.IsGDPRShown), false, 'consent flag')
    eq(consent_showPreferences(), false, 'consent preferences')
    -- Debug drawing is off: nothing is drawn and each global gives back its last argument.
    eq(debugDraw_setColor(1, 0, 0, 0.5), 0.5, 'setColor')
    eq(debugDraw_setPointSize(3), 3, 'setPointSize')
    constants(GSProtocolResponse, {sCompleted = 0, sFailed = 1, sCancelled = 2, sConnectionError = 3,
                                   sConnectionTimeout = 4}, 'GSProtocolResponse')
    local t = getServerTimeCurrent()
    near(GSProtocol_getTimeDifferenceWithServerTime(tostring(t + 100)), 100, 2, 'time difference')
end

function sections.localization()
    local languages = {lEnglish = 0, lRussian = 1, lGerman = 2, lFrench = 3, lItalian = 4, lSpanish = 5,
                       lPortuguese = 6, lJapanese = 7, lKorean = 8, lChineseSimplified = 9, lMalaysian = 10,
                       lIndonesian = 11, lCzech = 12, lIran = 13, lPolish = 14, numLanguages = 18}
    for k, v in pairs(languages) do eq(_G[k], v, k) end
    eq(localization_getLanguage(), lEnglish, 'starts in English')
    eq(localization_getString('IDS_HELLO', 'fb'), 'Hello', 'English string')
    eq(localization_getString('IDS_NONE', 'fb'), 'fb', 'fallback')
    eq(localization_hasString('IDS_NONE'), false, 'hasString')
    eq(localization_getLanguageByName('Klingon'), numLanguages, 'unknown language name')
    eq(localization_getLanguageByName(localization_getLanguageName(lGerman)), lGerman, 'name round trip')
    localization_setLanguageSupported(lRussian, true)
    eq(localization_isLanguageSupported(lRussian), true, 'supported')
    eq(localization_setLanguage(lRussian, true), true, 'to Russian')
    eq(localization_getLanguage(), lRussian, 'Russian')
    eq(localization_getString('IDS_HELLO', 'fb'), 'Privet', 'Russian string')
    eq(localization_resolveName('bg_lng.png'), 'bg_rus.png', 'resolve')
    eq(localization_resolveName('a_lng_lng'), 'a_rus_rus', 'resolve twice')
    eq(localization_resolveName('plain.png'), 'plain.png', 'nothing to resolve')
    eq(localization_reloadStrings(), true, 'reload')
    localization_setLanguage(lEnglish, true)
end

-- `tools`: the build has the developer tools (switching accounts is one of them).
function sections.accountAndFlags(tools)
    if tools then
        account_debugSetAccountId('acct-77')
        eq(account_getId(), 'acct-77', 'account id')
    else
        eq(account_debugSetAccountId, nil, 'no account switching')
    end
    eq(isDebugTest(), tools, 'isDebugTest')
    eq(isAndroidApp(), false, 'isAndroidApp')
    eq(isWebApp(), false, 'isWebApp')
    eq(isSteamApp(), false, 'isSteamApp')
    eq(isFullScreen(), true, 'full screen without a hook')
    eq(setFullScreen(false), false, 'setFullScreen gives back its argument')
    eq(engine_getEngineGsAppVersion(), '5.0.18', 'version')
    eq(GameCenter_login(), false, 'game center login')
    eq(GameCenter_isLoggedIn(), false, 'game center state')
    eq(GameCenter_showAchievementsUI(), false, 'achievements')
    eq(GameCenter_getPlayerName(), '', 'player name')
    eq(tools_stringToLower('MiXeD 42'), 'mixed 42', 'lower')
    eq(tools_stringToUpper('MiXeD 42'), 'MIXED 42', 'upper')
end

-- The platform's hooks are the test's recorders (test_mails, test_opened).
function sections.root()
    sendSupportEmail(3, nil)
    local m = test_mails()
    eq(#m, 1, 'one mail')
    eq(m[1].to, 'help@korvessa.test', 'support address')
    eq(m[1].subject, 'Support request (KRVS v5.0.18) - Game bug', 'subject')
    check(not m[1].body:find('nil', 1, true), 'no user text')
    sendSupportEmail(7, 'It broke')
    eq(test_mails()[2].subject, 'Support request (KRVS v5.0.18)', 'kind 7 has no suffix')
    check(test_mails()[2].body:find('\n\n\n\nIt broke\n\n', 1, true) == 1, 'user text first')
    sendCorporationReportEmail('u-1', 'Bad Corp', 'spam')
    eq(test_mails()[3].subject, 'Corporation report', 'report subject')

    root_openURL('https://korvessa.net/forum')
    root_openURL('mailto:help@korvessa.test')
    root_openURL('file:///etc/passwd')
    root_openURL('javascript:alert(1)')
    local opened = test_opened()
    eq(#opened, 2, 'only web and mail addresses')
    eq(opened[2], 'mailto:help@korvessa.test', 'mail address')

    eq(root_isNewGameSession(), true, 'first session question')
    eq(root_isNewGameSession(), false, 'later questions')
    eq(root_isFirstGameLaunch(), false, 'first launch')
    eq(root_isUseTopBarForWebVersion(), false, 'top bar')
    eq(root_isSoundSystemValid(), false, 'no sound manager here')
    eq(root_logFirebaseEvent('a', 'b', 'c', 'd'), 'd', 'analytics stub')
    check(type(TextureMode_need2xUI()) == 'boolean', 'need2xUI')
    check(type(TextureMode_canUse05x()) == 'boolean', 'canUse05x')
    root_resetTextureCache()
    eq(file_isExists(file.stPersistentStorage, 'texcache/old'), false, 'texture cache removed')
end

function sections.gameTools()
    -- One success in a deck of two: every pair of draws holds exactly one.
    local r = createGameRandom()
    eq(r:init(1, 2, 0), true, 'init')
    for deck = 1, 3 do
        local a, b = r:getRandomValue(), r:getRandomValue()
        check(a ~= b, 'deck ' .. deck .. ' holds one success')
    end
    r:shiftProbability(50)
    eq(createGameRandom():init(1, 0, 0), false, 'no attempts')

    eq(tools_parseConfigTimeStr('1d12h'), 129600, 'duration')
    eq(tools_parseConfigTimeStr('90s'), 90, 'seconds')
    eq(createAnimFramesGroup('frame_%s', 1, 3, false), -1, 'pattern without an integer')
    check(getCreateAnimFramesGroupError() ~= '', 'its error text')
    game_tools_setWantToOpenAttackSpaceMapPopup(true)
    eq(game_tools_getWantToOpenAttackSpaceMapPopup(), true, 'flag set')
    eq(game_tools_getWantToOpenAttackSpaceMapPopup(), false, 'cleared by the read')

    local info = plist_createNewDict()
    info:addInt('gold', 5)
    popupQueue_add('reward', info)
    popupQueue_add('news', plist_createNewDict())
    info:clear()  -- the queue holds its own copy
    local again = plist_createNewDict()
    again:addInt('gold', 9)
    popupQueue_add('reward', again)
    again:clear()
    eq(popupQueue_size(), 2, 'replaced in place')
    eq(popupQueue_keyAt(0), 'reward', 'first key')
    eq(popupQueue_infoAt(0):getElem('gold'):getInt(), 9, 'new info')
    eq(popupQueue_keyAt(5), '', 'key out of range')
    eq(popupQueue_infoAt(5):isValid(), false, 'info out of range')
    popupQueue_remove('reward')
    eq(popupQueue_keyAt(0), 'news', 'after removal')
    popupQueue_remove('news')
    eq(popupQueue_size(), 0, 'empty')
end

-- The server-error checker calls into GUICallbackCenter.
function sections.serverErrorsArm()
    maintenance, attacked = nil, 0
    GUICallbackCenter = {
        onServerMaintenace = function(list) maintenance = list:getElem('message'):getString() end,
        onStarBaseUnderAttack = function() attacked = attacked + 1 end,
    }
end

function sections.serverErrorsSeen()
    eq(maintenance, 'back soon', 'maintenance list')
    eq(attacked, 1, 'under attack once')
end

-- Script-driven requests against the local server.
function sections.requestsSend()
    calls, numCalls = {}, 0
    function onAnswer(handle, response)
        local info = response:getInfo()
        calls[handle] = {status = response:getStatus(), url = response:getUrl(), code = response:getErrorCode(),
                         gold = info:isValid() and info:getElem('gold'):getInt() or -1}
        numCalls = numCalls + 1
        keptResponse, keptInfo = response, info
    end
    eq(GSAsync_setLuaHandlerName('onAnswer'), 'onAnswer', 'gives back its argument')
    eq(GSAsync_clearArgs(7), 7, 'gives back its last argument')
    GSAsync_addArgString('name', 'Ana')
    GSAsync_addArgInt('level', 5)
    GSAsync_addArgString('bad', {})  -- refused with a warning
    answered = GSAsync_makeRequest('proto_gs_api/test/answer', false)
    failed = GSAsync_makeRequest('proto_gs_api/test/fail', false)
    for _, h in ipairs({answered, failed}) do
        check(#h == 16 and h:match('^%x+$') and h ~= '0000000000000000', 'handle text ' .. h)
    end
    check(answered ~= failed, 'two handles')
    eq(GSAsync_makeRequest('http://127.0.0.1/proto_gs_api/test/answer', false), '0000000000000000', 'plain http')
end

function sections.requestsAnswered()
    eq(numCalls, 2, 'two answers')
    local a, f = calls[answered], calls[failed]
    check(a and f, 'both handles reported')
    if not (a and f) then return end
    eq(a.status, GSProtocolResponse.sCompleted, 'completed')
    eq(a.gold, 250, 'answer list')
    check(a.url:find('proto_gs_api/test/answer', 1, true), 'url ' .. tostring(a.url))
    eq(a.code, 0, 'no error code')
    eq(f.status, GSProtocolResponse.sFailed, 'failed')
    eq(f.code, 4100, 'error code')
    eq(f.gold, -1, 'no list')
    -- Kept past the call: refused, never read.
    refused(function() return keptResponse:getStatus() end, 'destroyed', 'kept response')
    eq(keptInfo:getElem('gold'):getInt(), 0, 'kept list reads as missing')
end

function sections.requestsCancelled()
    slow = GSAsync_makeRequest('proto_gs_api/test/slow', false)
    GSAsync_cancelRequest('00000000DEADBEEF')
    GSAsync_cancelRequest('nonsense')
    eq(numCalls, 2, 'foreign texts cancel nothing')
    GSAsync_cancelRequest(slow)
    eq(numCalls, 3, 'the receiver ran before the cancel returned')
    eq(calls[slow] and calls[slow].status, GSProtocolResponse.sCancelled, 'cancelled status')
    GSAsync_cancelRequest(slow)
    eq(numCalls, 3, 'once')
end

-- Video globals on a clip the test wrote (64 x 48, 10 frames a second, 6 frames).
function sections.videoOpen(name)
    constants(video, {sNotExist = 0, sInitial = 1, sOpened = 2, sPlaying = 3, sPaused = 4, sStopped = 5, sStoped = 5,
                      numStatuses = 6}, 'video')
    clip = video_open(name, file.stData, true)
    check(clip ~= 0, 'opened')
    eq(video_getStatus(clip), video.sInitial, 'initial')
    eq(video_getFrameRate(clip), -1, 'no rate before it is opened')
    local size = video_getFrameSize(clip)
    eq(size.x, 64, 'width')
    eq(size.y, 48, 'height')
    near(video_getDuration(clip), 0.6, 0.11, 'duration')
    check(video_getMaterial(clip) ~= nil, 'material')
    video_setPlaybackRate(clip, 10)
    video_setSoundVolume(clip, 2)
    video_setLooped(clip, false)
    video_play(clip)  -- plays once the decoder has opened it
    check(video_getStatus(clip) ~= video.sStopped, 'not stopped before it played')
    eq(video_getDuration(12345), -1, 'unknown handle')
end

function sections.videoPlayed()
    eq(video_getStatus(clip), video.sStopped, 'stopped at its end')
    eq(video_getFrameRate(clip), 10, 'frame rate')
    local pos = video_getPlaybackPos(clip)
    check(pos >= 0 and pos <= video_getDuration(clip), 'position within the clip: ' .. pos)
    eq(video_isPaused(clip), false, 'not paused')
    video_setPaused(clip, true)
    video_close(clip)
    eq(video_getStatus(clip), video.sNotExist, 'closed')
    eq(video_getDuration(clip), -1, 'closed handle')
end

-- The base editor, the scripts' own actions and the news seen-state, with no base and no
-- news loaded.
function sections.editorActionsAndNews()
    constants(BuildGroup, {Towers = 0, Walls = 1, Resources = 2, Buildings = 3, Decorations = 4,
                           numBuildGroups = 5}, 'BuildGroup')
    eq(StarBaseEditor:getBuildGroup(Building.btWall), BuildGroup.Walls, 'wall group')
    eq(EditorHelper:publish(), false, 'publish without a base')
    eq(EditorHelper:getGroupBuilding(BuildGroup.Towers, 0), nil, 'no build info without a base')
    local a = createProtocolAction('scripted')
    eq(getmetatable(a), debug.getregistry().luaL_protocol_Action, 'action class')
    a:addParamInt('n', 1)
    eq(news_getNumNews(), 0, 'no news')
    eq(news_hasNewNews(), false, 'nothing unseen')
    eq(news_isNewsPlayerSee('x'), false, 'unknown news')
    eq(news_setNewsPlayerSee('x'), false, 'unknown news not marked')
end

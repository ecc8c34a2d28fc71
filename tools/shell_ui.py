"""The shell's part of the race scenes: the menu's buttons, music slider, headset switch, credits,
web page, no-adverts offer and clear-data question; the races' pause panel, offline notice, music,
results buttons; and the advert scene. tools/race_scenes.py calls in here while it builds its scenes,
so regenerating the race scenes keeps these parts.
"""
import json
import os

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
RACE_SCENES = ["Dravikmenu", "Dravik2", "Dravik3", "Dravik4", "Dravik5", "Dravik6"]
ADVERT_SCENE = "Dravikad"
RUN_SCENE = "RunScene"
RESTART = {"Dravik2": "Restart", "Dravik3": "Restart2", "Dravik4": "Restart3", "Dravik5": "Restart4",
           "Dravik6": "Restart5"}
CREDITS = ("VELMORA\n\nGame design, code and art\nthe Velmora team\n\n"
           "Music and sounds made for the game\n\nThanks for playing!")
DARK = (0.05, 0.06, 0.10, 0.92)
GREY = (0.30, 0.32, 0.38, 1)
RED = (0.75, 0.18, 0.15, 1)
ORANGE = (0.95, 0.55, 0.10, 1)
LOCK_COMPONENTS = ("chevyunlock", "f1unlock", "takaro2", "nascarunlock1")


def configure(data):
    global DATA
    DATA = data


def scene_names():
    """The scene list as it will be once the race scenes and the advert scene are registered."""
    with open(os.path.join(DATA, "scenes", "scenes.json")) as f:
        scenes = json.load(f).get("scenes", [])
    names = [s if isinstance(s, str) else s["name"] for s in scenes]
    return names + [n for n in RACE_SCENES + [ADVERT_SCENE] if n not in names]


def scene_index(name):
    return scene_names().index(name)


def register(rs, data):
    """Writes the advert scene and adds it to the scene list, after the race scenes."""
    rs.write(os.path.join(data, "scenes", ADVERT_SCENE + ".json"),
             {"objects": [rs.emit(o) for o in advert_scene(rs)]})
    path = os.path.join(data, "scenes", "scenes.json")
    with open(path) as f:
        doc = json.load(f)
    names = [s if isinstance(s, str) else s["name"] for s in doc["scenes"]]
    if ADVERT_SCENE not in names:
        doc["scenes"].append({"name": ADVERT_SCENE, "file": ADVERT_SCENE + ".json"})
        with open(path, "w") as f:
            f.write(rs.format_scene_list(doc))


def call(rs, path, method, **args):
    return dict(target=rs.Ref(path), method=method, **args)


def on_click(o, *calls):
    """Binds the calls to the button component of o."""
    for type_, fields in o.comps:
        if type_ == "Button":
            fields.setdefault("onClick", []).extend(calls)
            return o
    raise ValueError(o.name + " has no Button")


def click(rs, o, path, click_type, **fields):
    """A GUIClickEventReceiver on o, called by o's own button; `path` is o's path."""
    o.add("GUIClickEventReceiver", clickType=click_type, **fields)
    return on_click(o, call(rs, path, "GUIClickEventReceiver.OnClick"))


def friendly_x(i):
    """The centre of the i-th of six buttons across the menu's row."""
    return 85 + 186 * i


def music(rs):
    o = rs.Obj("Music")
    o.add("AudioSource", clip={"name": "music"}, loop=True)
    o.add("musicload")
    return o


def back_button(rs, parent_path, panel, name="Back", text="BACK", pos=(0, -40)):
    b = rs.button(name, text, (0.5, 1), pos, (180, 48), GREY)
    return click(rs, b, parent_path + "/" + name, "creditski", credits=rs.Ref(parent_path))


# ---------------------------------------------------------------- the race menu

def menu(rs, objs, canvas):
    c = "Canvas"
    objs.append(music(rs))
    # The headset starter waits, inactive, for the VR button.
    objs.append(rs.Obj("VrStart", active=False).add("vr"))

    # A row of buttons under the title, clear of the stats, the trophies and the cars on show.
    bar = canvas.child(rs.ui("MenuBar", (0.5, 0), pos=(0, 170), size=(1100, 70), pivot=(0.5, 0)))
    bar_path = c + "/MenuBar"
    slots = iter(range(6))

    def slot_button(name, text, colour=GREY):
        x = friendly_x(next(slots))
        return bar.child(rs.button(name, text, (0, 0), (x, 22), (170, 44), colour, font=18))

    run = slot_button("RunMode", "RUN MODE", ORANGE)
    click(rs, run, bar_path + "/RunMode", "kocsi2")
    run.add("ButtonShortcut", key="R")
    run.add("SceneLoader", scene=scene_index(RUN_SCENE), loadingText=rs.Ref(bar_path + "/Loading", "Text"))
    bar.child(rs.label("Loading", "", (0, 0), (friendly_x(0), 58), (170, 20), font=14, colour=(1, 0.85, 0.5, 1)))
    vr = slot_button("Vr", "VR: OFF")
    vr.add("VrToggle", starter=rs.Ref("VrStart"), label=rs.Ref(bar_path + "/Vr/Label", "Text"))
    on_click(vr, call(rs, bar_path + "/Vr", "VrToggle.Toggle"))
    credits = slot_button("Credits", "CREDITS")
    credits.add("PanelSwitch", show=[rs.Ref(c + "/CreditsPanel")], dialog=True)
    on_click(credits, call(rs, bar_path + "/Credits", "PanelSwitch.Switch"))
    web = slot_button("WebPage", "WEB PAGE")
    click(rs, web, bar_path + "/WebPage", "pro")
    noads = slot_button("NoAds", "NO ADS")
    noads.add("PanelSwitch", show=[rs.Ref(c + "/NoAdsPanel")], dialog=True)
    on_click(noads, call(rs, bar_path + "/NoAds", "PanelSwitch.Switch"))
    clear = slot_button("ClearData", "CLEAR DATA", RED)
    clear.add("PanelSwitch", show=[rs.Ref(c + "/ClearPanel")], dialog=True)
    on_click(clear, call(rs, bar_path + "/ClearData", "PanelSwitch.Switch"))
    canvas.add("adblokkvane", gomb=rs.Ref(bar_path + "/NoAds"))
    for garage in canvas.children:
        if garage.name == "Garage":
            for tile in garage.children:
                if any(t in LOCK_COMPONENTS for t, _ in tile.comps):
                    for cover in tile.children:
                        if cover.name == "Cover":
                            lock_cover(cover, pressed=[0.8, 0.8, 0.8, 1])
                            path = f"{c}/Garage/{tile.name}/Cover"
                            on_click(cover, call(rs, path, "LockedCarPrice.Tell"))

    vol = canvas.child(rs.panel("MusicVolume", (0.5, 0), (0, 262), (340, 44)))
    vol.child(rs.label("Caption", "MUSIC", (0, 0.5), (50, 0), (80, 24), font=16))
    slider = vol.child(rs.ui("Slider", (0, 0.5), pos=(210, 0), size=(220, 20)))
    # Stored first, then the menu's own music follows at once.
    slider.add("Slider", value=0.7, onValueChanged=[call(rs, c + "/MusicVolume/Slider", "musicop.Musicsave"),
                                                    call(rs, "Music", "musicload.Apply")])
    slider.add("musicop")

    # The day's race (the same seed for every player on that date) and the local top 10.
    daily = canvas.child(rs.button("Daily", "DAILY RACE", (0.5, 0), (-330, 262), (200, 44), ORANGE, font=18))
    daily.add("RaceStartButton", scene="Dravik2", daily=True)
    canvas.child(rs.label("DailyBest", "Today's best: -", (0.5, 0), (-330, 298), (220, 22), font=14,
                          colour=(1, 0.85, 0.5, 1)))
    top = canvas.child(rs.button("TopTen", "TOP 10", (0.5, 0), (330, 262), (200, 44), GREY, font=18))
    top.add("PanelSwitch", show=[rs.Ref(c + "/TopTenPanel")])
    on_click(top, call(rs, c + "/TopTen", "PanelSwitch.Switch"))
    canvas.add("TopTenView", list=rs.Ref(c + "/TopTenPanel/List", "Text"),
               dailyBest=rs.Ref(c + "/DailyBest", "Text"))

    panel = canvas.child(rs.panel("TopTenPanel", (0.5, 0.5), (0, 0), (560, 480), DARK, active=False))
    panel.child(rs.label("Title", "TOP 10", (0.5, 0), (0, 40), (520, 44), font=32, colour=(1, 0.6, 0.2, 1)))
    panel.child(rs.label("List", "No races yet", (0.5, 0), (0, 226), (520, 320), font=18))
    panel.child(back_button(rs, c + "/TopTenPanel", panel))

    panel = canvas.child(dialog(rs.panel("CreditsPanel", (0.5, 0.5), (0, 0), (560, 420), DARK, active=False)))
    panel.child(rs.label("Text", CREDITS, (0.5, 0), (0, 170), (520, 300), font=20))
    panel.child(back_button(rs, c + "/CreditsPanel", panel))

    panel = canvas.child(dialog(rs.panel("NoAdsPanel", (0.5, 0.5), (0, 0), (520, 260), DARK, active=False)))
    panel.add("adblock")
    panel.child(rs.label("Text", "Adverts are off.\nThank you for playing!", (0.5, 0), (0, 90), (480, 80),
                         font=22))
    panel.child(back_button(rs, c + "/NoAdsPanel", panel))

    panel = canvas.child(dialog(rs.panel("ClearPanel", (0.5, 0.5), (0, 0), (560, 280), DARK, active=False)))
    panel.child(rs.label("Question", "Clear all saved data?\nBest score, coins and unlocked cars are lost.",
                         (0.5, 0), (0, 80), (520, 80), font=20))
    yes = panel.child(rs.button("Yes", "CLEAR", (0.5, 1), (-110, -44), (180, 48), RED))
    yes.add("GUIClickEventReceiver", clickType="Facebook")
    # The menu comes back at once, so what it shows is what is stored now.
    yes.child(rs.Obj("Reload").add("GUIClickEventReceiver", clickType="MainMenu"))
    on_click(yes, call(rs, c + "/ClearPanel/Yes", "GUIClickEventReceiver.OnClick"),
             call(rs, c + "/ClearPanel/Yes/Reload", "GUIClickEventReceiver.OnClick"))
    panel.child(back_button(rs, c + "/ClearPanel", panel, "No", "KEEP", (110, -44)))

    # Blocks the buttons under it while the menu comes up; it goes by itself.
    splash = rs.Obj("Splash", layer="UI").add("Canvas", sortingOrder=100).add("loadscreen")
    cover = splash.child(rs.panel("Cover", (0, 0), amax=(1, 1), size=(0, 0), colour=(0.05, 0.06, 0.1, 1)))
    cover.add("Button")
    cover.child(rs.label("Title", "VELMORA", (0.5, 0.5), (0, -20), (700, 90), font=72, colour=(1, 0.6, 0.2, 1)))
    cover.child(rs.label("Sub", "racing", (0.5, 0.5), (0, 50), (400, 30), font=22))
    objs.append(splash)


def dialog(panel):
    """A dialog takes the pointer, so nothing behind it can be pressed while it is open."""
    return lock_cover(panel)


def lock_cover(cover, pressed=(1, 1, 1, 1)):
    """A cover takes the pointer, so the buttons under it cannot be clicked. It keeps its looks under the
    pointer; a locked car's cover darkens a little while pressed, as its tap tells the car's price."""
    white = [1, 1, 1, 1]
    cover.add("Button", normalColor=white, highlightedColor=white, pressedColor=list(pressed), selectedColor=white)
    return cover


# ---------------------------------------------------------------- a race

def race(rs, objs, canvas, car):
    c = "Canvas"
    objs.append(music(rs))
    objs.append(rs.Obj("Offline").add("adsstart", nincsnet=rs.Ref(c + "/NoInternet")))
    for o in canvas.children:
        if o.name == "Pause":
            click(rs, o, c + "/Pause", "Pause", pause=rs.Ref(c + "/PausePanel"))
            o.add("ButtonShortcut", key="Escape")
        if o.name == "Leaderboard":
            results(rs, o, c + "/Leaderboard")

    panel = canvas.child(rs.panel("PausePanel", (0.5, 0.5), (0, 0), (420, 330), DARK, active=False))
    p = c + "/PausePanel"
    panel.child(rs.label("Title", "PAUSED", (0.5, 0), (0, 48), (380, 50), font=40, colour=(1, 0.6, 0.2, 1)))
    pause_buttons(rs, panel, p, car, 100)
    next(b for b in panel.children if b.name == "Resume").add("ButtonShortcut", key="Return")

    panel = canvas.child(rs.panel("NoInternet", (0.5, 0.5), (0, 0), (460, 360), DARK, active=False))
    p = c + "/NoInternet"
    panel.child(rs.label("Title", "NO INTERNET CONNECTION", (0.5, 0), (0, 44), (440, 40), font=26,
                         colour=(1, 0.4, 0.3, 1)))
    panel.child(rs.label("Text", "Connect and resume the race.", (0.5, 0), (0, 84), (440, 30), font=18))
    pause_buttons(rs, panel, p, car, 130)


def pause_buttons(rs, panel, path, car, y):
    b = panel.child(rs.button("Resume", "RESUME", (0.5, 0), (0, y), (240, 48)))
    click(rs, b, path + "/Resume", "Resume", pause=rs.Ref(path))
    b = panel.child(rs.button("Restart", "RESTART", (0.5, 0), (0, y + 60), (240, 48), GREY))
    click(rs, b, path + "/Restart", RESTART[car["scene"]])
    b = panel.child(rs.button("Menu", "GARAGE", (0.5, 0), (0, y + 120), (240, 48), GREY))
    click(rs, b, path + "/Menu", "MainMenu")


def results(rs, board, path):
    """The results' own buttons sit just below the panel, clear of its unlock announcements."""
    board.add("LeaderboardView", best=rs.Ref(path + "/BestValue", "Text"),
              shareLabel=rs.Ref(path + "/Share/Label", "Text"))
    # Beside the results: the car's top 10 with this race in it.
    top = board.child(rs.panel("TopTen", (1, 0.5), (170, -20), (300, 380), (0.05, 0.06, 0.10, 0.88)))
    top.child(rs.label("List", "", (0.5, 0.5), (0, 0), (280, 360), font=16))
    board.add("RaceTopTen", list=rs.Ref(path + "/TopTen/List", "Text"))
    share = board.child(rs.button("Share", "SHARE", (0.5, 1), (-185, 36), (170, 48), GREY, font=18))
    on_click(share, call(rs, path, "LeaderboardView.face"))
    video = board.child(rs.button("Video", "WATCH A VIDEO", (0.5, 1), (0, 36), (170, 48), GREY, font=16))
    click(rs, video, path + "/Video", "kocsi2")
    video.add("SceneLoader", scene=scene_index(ADVERT_SCENE), loadingText=rs.Ref(path + "/Loading", "Text"))
    board.child(rs.label("Loading", "", (0.5, 1), (0, 76), (200, 20), font=14, colour=(1, 0.85, 0.5, 1)))
    board.add("adblokkvane", gomb=rs.Ref(path + "/Video"))
    menu_button = board.child(rs.button("Menu", "GARAGE", (0.5, 1), (185, 36), (170, 48), font=18))
    click(rs, menu_button, path + "/Menu", "MainMenu")


# ---------------------------------------------------------------- the advert scene

def advert_scene(rs):
    objs = []
    cam = rs.Obj("Main Camera", (0, 2, -10), tag="MainCamera")
    cam.add("Camera", background=[0.05, 0.06, 0.1, 1])
    cam.add("AudioListener")
    objs.append(cam)
    objs.append(rs.Obj("Advert").add("ad", start=rs.Ref("Canvas/Back")))
    canvas = rs.Obj("Canvas", layer="UI").add("Canvas")
    canvas.child(rs.label("Title", "A WORD FROM OUR SPONSORS", (0.5, 0.5), (0, -60), (700, 50), font=34,
                          colour=(1, 0.6, 0.2, 1)))
    canvas.child(rs.label("Text", "Watch the video to the end to return to the garage.", (0.5, 0.5), (0, 0),
                          (700, 30), font=20))
    back = canvas.child(rs.button("Back", "BACK TO THE GARAGE", (0.5, 0.5), (0, 90), (300, 52)))
    back.active = False
    click(rs, back, "Canvas/Back", "MainMenu")
    objs.append(canvas)
    return objs

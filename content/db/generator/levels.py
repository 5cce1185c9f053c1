"""Level rows of the three maps, the fail-dialog hints and the tutorial guides."""

from i18n import parse_block

# ---------------------------------------------------------------------------------------------
# Hints of the fail dialog: key -> item id (picks the icon) and the text in every language.
# A ware id shows the ware's next upgrade and drops the whole tip while that upgrade is not for
# sale, so only upgrade advice takes one; advice on play takes a customer's id where one fits,
# else a text-only id (9001). The premium tip's id is the level's first premium material.
# ---------------------------------------------------------------------------------------------
HINT_IDS = {
    "fast": 1001, "tipboard": 1002, "parallel": 9001, "upgradePan": 4002, "premium": 2003,
    "clean": 1005, "lost": 1006, "plate": 4111, "double": 1007, "combo": 1004,
    "upgradeBoard": 4022, "iceCream": 4121, "repair": 9001, "grumpy": 1011, "triple": 1008,
    "oven": 4012, "santa": 1014, "grill": 4162, "traveller": 1017,
}

HINT_TEXTS = parse_block("""
fast | Serve customers quickly: happy customers tip more! | 快点上菜：顾客越开心，小费越多！ | 快點上菜：顧客越開心，小費越多！ | Servez vite : les clients heureux laissent plus de pourboire ! | Servi in fretta: i clienti felici lasciano più mance! | Serviere schnell: Zufriedene Gäste geben mehr Trinkgeld! | ¡Sirve rápido: los clientes contentos dan más propina! | 早く出そう：ごきげんなお客さんはチップをはずみます！ | Sirva rápido: clientes felizes dão mais gorjeta! | เสิร์ฟให้ไว ลูกค้าที่มีความสุขจะให้ทิปมากขึ้น!
tipboard | Tap a customer to see the order on the tip board again. | 点击顾客，就能在提示板上再次看到点单。 | 點擊顧客，就能在提示板上再次看到點單。 | Touchez un client pour revoir sa commande sur le tableau. | Tocca un cliente per rivedere l'ordine sulla lavagna. | Tippe auf einen Gast, um seine Bestellung auf der Tafel zu sehen. | Toca a un cliente para ver su pedido en la pizarra. | お客さんをタップすると、注文がボードに表示されます。 | Toque em um cliente para ver o pedido no quadro. | แตะลูกค้าเพื่อดูออร์เดอร์บนกระดานอีกครั้ง
parallel | Start the next dish while the pan is still cooking. | 锅里还在煮的时候，就开始准备下一道菜吧。 | 鍋裡還在煮的時候，就開始準備下一道菜吧。 | Préparez le plat suivant pendant que la poêle cuit. | Prepara il piatto successivo mentre la padella cuoce. | Bereite das nächste Gericht vor, während die Pfanne brät. | Prepara el siguiente plato mientras la sartén cocina. | フライパンで焼いている間に次の料理を準備しよう。 | Prepare o próximo prato enquanto a frigideira cozinha. | เตรียมจานต่อไปไว้ระหว่างที่กระทะยังทำอาหารอยู่
upgradePan | Upgrade the frying pan in the market to cook faster. | 在市场升级平底锅，烹饪更快。 | 在市場升級平底鍋，烹飪更快。 | Améliorez la poêle au marché pour cuisiner plus vite. | Migliora la padella al mercato per cucinare più in fretta. | Verbessere die Bratpfanne im Markt, um schneller zu kochen. | Mejora la sartén en el mercado para cocinar más rápido. | マーケットでフライパンを強化すると早く焼けます。 | Melhore a frigideira no mercado para cozinhar mais rápido. | อัปเกรดกระทะที่ตลาดเพื่อทำอาหารได้เร็วขึ้น
premium | Premium ingredients make each dish worth more coins. | 使用高级食材，每道菜能赚更多金币。 | 使用高級食材，每道菜能賺更多金幣。 | Les ingrédients premium rapportent plus de pièces par plat. | Gli ingredienti premium fanno guadagnare più monete. | Premium-Zutaten bringen mehr Münzen pro Gericht. | Los ingredientes premium dan más monedas por plato. | 高級食材を使うと料理がもっと高く売れます。 | Ingredientes premium rendem mais moedas por prato. | วัตถุดิบพรีเมียมทำให้อาหารแต่ละจานได้เหรียญมากขึ้น
clean | Clean dirty tables quickly so new customers can sit down. | 快点擦干净脏桌子，新顾客才能入座。 | 快點擦乾淨髒桌子，新顧客才能入座。 | Nettoyez vite les tables sales pour accueillir de nouveaux clients. | Pulisci subito i tavoli sporchi per far sedere nuovi clienti. | Putze schmutzige Tische schnell, damit neue Gäste Platz nehmen. | Limpia rápido las mesas sucias para que se sienten clientes nuevos. | 汚れたテーブルは早くきれいにして、次のお客さんを迎えよう。 | Limpe logo as mesas sujas para novos clientes sentarem. | รีบเช็ดโต๊ะที่สกปรกเพื่อให้ลูกค้าใหม่นั่งได้
lost | Only a few customers may leave: serve the impatient ones first. | 只能失去少数顾客：先招待没耐心的顾客。 | 只能失去少數顧客：先招待沒耐心的顧客。 | Peu de clients peuvent partir : servez d'abord les plus pressés. | Pochi clienti possono andarsene: servi prima gli impazienti. | Nur wenige Gäste dürfen gehen: Bediene zuerst die Ungeduldigen. | Pocos clientes pueden irse: atiende primero a los impacientes. | 帰っていいお客さんは少しだけ。せっかちな人から先に出そう。 | Poucos clientes podem sair: atenda primeiro os impacientes. | ลูกค้าออกไปได้ไม่กี่คน ให้บริการคนที่ใจร้อนก่อน
plate | Put a finished dish on the holding plate and keep cooking. | 把做好的菜放在保温盘上，继续烹饪。 | 把做好的菜放在保溫盤上，繼續烹飪。 | Posez un plat prêt sur le plateau d'attente et continuez. | Metti un piatto pronto sul piatto d'appoggio e continua. | Stell fertige Gerichte auf den Warmhalteteller und koche weiter. | Deja un plato listo en la bandeja auxiliar y sigue cocinando. | できた料理は保温プレートに置いて、調理を続けよう。 | Deixe um prato pronto no prato de espera e continue. | วางอาหารที่เสร็จแล้วบนจานพักอาหารแล้วทำต่อ
double | Twins want their dish twice: cook two at once. | 双胞胎要两份同样的菜：一次做两份吧。 | 雙胞胎要兩份同樣的菜：一次做兩份吧。 | Les jumeaux veulent deux fois leur plat : préparez-en deux. | I gemelli vogliono due piatti uguali: preparane due. | Zwillinge wollen ihr Gericht doppelt: Koche zwei auf einmal. | Los gemelos quieren su plato dos veces: prepara dos. | 双子は同じ料理を2つ注文します。2つ同時に作ろう。 | Os gêmeos querem o prato em dobro: prepare dois. | ลูกค้าแฝดต้องการอาหารสองจาน ทำสองจานพร้อมกันเลย
combo | Some customers order two dishes: prepare both before you go. | 有些顾客点两道菜：两道都准备好再送过去。 | 有些顧客點兩道菜：兩道都準備好再送過去。 | Certains clients commandent deux plats : préparez les deux. | Alcuni clienti ordinano due piatti: preparali entrambi. | Manche Gäste bestellen zwei Gerichte: Bereite beide vor. | Algunos clientes piden dos platos: prepara los dos. | 2品注文するお客さんもいます。両方そろえてから運ぼう。 | Alguns clientes pedem dois pratos: prepare os dois. | ลูกค้าบางคนสั่งสองจาน เตรียมให้ครบก่อนไปเสิร์ฟ
upgradeBoard | Upgrade the cutting board to make burgers faster. | 升级砧板，做汉堡更快。 | 升級砧板，做漢堡更快。 | Améliorez la planche à découper pour des burgers plus rapides. | Migliora il tagliere per preparare hamburger più in fretta. | Verbessere das Schneidebrett für schnellere Burger. | Mejora la tabla de cortar para hacer hamburguesas más rápido. | まな板を強化するとハンバーガーが早く作れます。 | Melhore a tábua de corte para fazer hambúrgueres mais rápido. | อัปเกรดเขียงเพื่อทำเบอร์เกอร์ได้เร็วขึ้น
iceCream | Ice cream makes waiting customers more patient. | 冰淇淋能让等待的顾客更有耐心。 | 冰淇淋能讓等待的顧客更有耐心。 | La glace rend les clients plus patients. | Il gelato rende i clienti più pazienti. | Eis macht wartende Gäste geduldiger. | El helado hace que los clientes tengan más paciencia. | アイスクリームでお客さんが長く待ってくれます。 | O sorvete deixa os clientes mais pacientes. | ไอศกรีมช่วยให้ลูกค้ารอได้นานขึ้น
repair | Tap a broken ware several times to repair it quickly. | 连续点击坏掉的厨具，可以快速修好。 | 連續點擊壞掉的廚具，可以快速修好。 | Touchez plusieurs fois un ustensile cassé pour le réparer. | Tocca più volte un utensile rotto per ripararlo. | Tippe mehrmals auf ein kaputtes Gerät, um es zu reparieren. | Toca varias veces un utensilio roto para repararlo. | 壊れた器具は何度もタップするとすぐ直ります。 | Toque várias vezes num utensílio quebrado para consertá-lo. | แตะอุปกรณ์ที่เสียหลายครั้งเพื่อซ่อมให้เร็ว
grumpy | Serve grumpy customers first: they upset everyone when they leave angry. | 先招待急性子顾客：他们生气离开会影响别人。 | 先招待急性子顧客：他們生氣離開會影響別人。 | Servez d'abord les clients grincheux : leur colère gagne les autres. | Servi prima i clienti scontrosi: se se ne vanno arrabbiati, innervosiscono tutti. | Bediene mürrische Gäste zuerst: Ihr Ärger steckt alle an. | Atiende primero a los gruñones: su enfado molesta a todos. | せっかちなお客さんを先に。怒って帰ると周りも不機嫌に。 | Atenda primeiro os rabugentos: a raiva deles irrita todos. | ให้บริการลูกค้าขี้หงุดหงิดก่อน ถ้าเขาโกรธทุกคนจะหงุดหงิดตาม
triple | Triplets want the same dish three times. | 三胞胎要三份同样的菜。 | 三胞胎要三份同樣的菜。 | Les triplés veulent trois fois le même plat. | I trigemini vogliono tre piatti uguali. | Drillinge wollen dasselbe Gericht dreimal. | Los trillizos quieren el mismo plato tres veces. | 三つ子は同じ料理を3つ注文します。 | Os trigêmeos querem o mesmo prato três vezes. | ลูกค้าแฝดสามต้องการอาหารเดียวกันสามจาน
oven | Upgrade the oven to bake faster. | 升级烤箱，烘烤更快。 | 升級烤箱，烘烤更快。 | Améliorez le four pour cuire plus vite. | Migliora il forno per cuocere più in fretta. | Verbessere den Backofen, um schneller zu backen. | Mejora el horno para hornear más rápido. | オーブンを強化すると早く焼けます。 | Melhore o forno para assar mais rápido. | อัปเกรดเตาอบเพื่ออบได้เร็วขึ้น
santa | Santa leaves a gift box when he is served well. | 圣诞老人吃得开心会留下礼物盒。 | 聖誕老人吃得開心會留下禮物盒。 | Le père Noël laisse un cadeau s'il est bien servi. | Babbo Natale lascia un regalo se è servito bene. | Der Weihnachtsmann lässt ein Geschenk da, wenn er gut bedient wird. | Papá Noel deja un regalo si lo atiendes bien. | サンタさんを満足させるとギフトボックスをくれます。 | O Papai Noel deixa um presente se for bem atendido. | ซานตาให้กล่องของขวัญถ้าได้รับบริการที่ดี
grill | Upgrade the grill to roast faster. | 升级烤架，烤得更快。 | 升級烤架，烤得更快。 | Améliorez le gril pour griller plus vite. | Migliora la griglia per grigliare più in fretta. | Verbessere den Grill, um schneller zu grillen. | Mejora la parrilla para asar más rápido. | グリルを強化すると早く焼けます。 | Melhore a grelha para assar mais rápido. | อัปเกรดเตาย่างเพื่อย่างได้เร็วขึ้น
traveller | Serve travellers well: they may leave a box that extends the level. | 好好招待游客，他们可能会留下延长关卡的盒子。 | 好好招待遊客，他們可能會留下延長關卡的盒子。 | Servez bien les voyageurs : ils laissent parfois une boîte bonus. | Servi bene i viaggiatori: a volte lasciano una scatola bonus. | Bediene Reisende gut: Sie lassen manchmal eine Bonusbox da. | Atiende bien a los viajeros: a veces dejan una caja extra. | 旅行者を満足させると延長ボックスをくれることがあります。 | Atenda bem os viajantes: às vezes deixam uma caixa extra. | ให้บริการนักท่องเที่ยวดี ๆ เขาอาจทิ้งกล่องต่อเวลาไว้ให้
""")

# ---------------------------------------------------------------------------------------------
# Levels. Each is a dict; the generator fills the star thresholds when "stars" is absent.
#   orders: (food, customer, weight[, forced-after count])
#   special: (first, last, food, customer)
#   guide: (food, customer)
# A goal counting dishes or customers that forced orders meet gets one forced order more, for a
# player who loses one: with only the two it asks, a slow player lost main 13's first try on a day
# no third cheeseburger was drawn. The orders forced for a goal come from customers who pay when
# served late: a critic served late pays nothing, and an unpaid dish meets no goal. The spare comes
# while a player who lost one of the others still meets customers.
# ---------------------------------------------------------------------------------------------
FC, FT, LC = "FIXED_CUSTOMER", "FIXED_TIME", "LOST_CUSTOMER"

MAIN_LEVELS = [
    dict(level=1, type=FC, total=5, max_order=2, interval=(5, 8), arrivals=[1, 6],
         orders=[("Fried egg", "Kid", 1.0), ("Fried egg", "Lady", 1.0)],
         guide=[("Fried egg", "Kid"), ("Pancake", "Lady")],
         stars=(30, 45, 60), hint="fast"),
    dict(level=2, type=FC, total=6, max_order=2, interval=(5, 8), arrivals=[1, 5],
         orders=[("Fried egg", "Kid", 1.0), ("Salad", "Lady", 1.0), ("Salad", "Gentleman", 0.6)],
         guide=[("Salad", "Lady"), ("Fried egg", "Kid"), ("Salad", "Gentleman"), ("Fried egg", "Lady")],
         hint="tipboard"),
    dict(level=3, type=FT, total=90, max_order=2, interval=(4, 7), arrivals=[2, 6],
         orders=[("Fried egg", "Kid", 1.0), ("Salad", "Lady", 1.0), ("Pancake", "Gentleman", 1.0, 2)],
         rewards=[("Egg", 2), ("coin", 50)], hint="fast"),
    dict(level=4, type=FC, total=8, max_order=2, interval=(5, 8), arrivals=[1, 6],
         orders=[("Burger", "Gentleman", 1.0, 1), ("Fried egg", "Kid", 0.8), ("Pancake", "Lady", 0.8),
                 ("Salad", "Lady", 0.6)],
         organic=["Egg"], unlock=4002, hint="premium"),
    dict(level=5, type=FT, total=100, max_order=3, interval=(5, 9), arrivals=[1, 5, 12],
         orders=[("Burger", "Gentleman", 1.0, 1), ("Cola", "Student", 0.8, 1), ("Salad", "Lady", 0.7),
                 ("Pancake", "Kid", 0.7), ("Burger", "Gentleman", 0.0, 6),
                 ("Burger", "Gentleman", 0.0, 8)],
         requirement=("Burger", 2), organic=["Egg", "Beef"], rewards=[("coin", 100)], hint="upgradePan"),
    dict(level=6, type=FC, total=10, max_order=3, interval=(5, 9), arrivals=[1, 5, 11],
         orders=[("Cheeseburger", "Granny", 1.0, 1), ("Burger", "Gentleman", 0.8), ("Cola", "Student", 0.6),
                 ("Fried egg", "Kid", 0.6), ("Pancake", "Granny", 0.5)],
         mucky=(5, 8), organic=["Beef", "Cheese"], hint="clean"),
    dict(level=7, type=LC, total=3, max_order=3, interval=(4, 8), arrivals=[1, 5, 10], decay=(2, 0.87),
         orders=[("Bacon and eggs", "Officer", 1.0, 1), ("Burger", "Gentleman", 1.0),
                 ("Cheeseburger", "Granny", 0.6), ("Salad", "Lady", 0.8), ("Cola", "Student", 0.6)],
         organic=["Egg", "Beef", "Cheese"], unlock=4022, hint="lost"),
    dict(level=8, type=FT, total=120, max_order=3, interval=(5, 9), arrivals=[1, 5, 10],
         orders=[("Hot dog", "Kid", 1.0, 1), ("Burger", "Gentleman", 0.8), ("Bacon and eggs", "Officer", 0.7),
                 ("Cola", "Student", 0.5), ("Salad", "Lady", 0.6)],
         mucky=(5, 8), organic=["Egg", "Beef"], unlock=4111, rewards=[("item_neverBurn", 2)],
         hint="plate"),
    dict(level=9, type=FC, total=12, max_order=3, interval=(5, 9), arrivals=[1, 5, 10],
         orders=[("Pancake", "Twins", 1.2, 1), ("Fried egg", "Twins", 0.9), ("Hot dog", "Kid", 0.7),
                 ("Cheeseburger", "Granny", 0.6), ("Burger", "Gentleman", 0.8), ("Salad", "Lady", 0.5),
                 ("Pancake", "Twins", 0.0, 6)],
         requirement=("Pancake", 2), mucky=(4, 7), organic=["Egg", "Beef", "Cheese"], hint="double"),
    dict(level=10, type=FT, total=150, max_order=3, interval=(5, 9), arrivals=[1, 5, 10],
         orders=[("Burger&Cola", "Student", 0.8, 1), ("Hot dog&Cola", "Kid", 0.6),
                 ("Bacon and eggs", "Officer", 0.7), ("Cheeseburger", "Granny", 0.6), ("Salad", "Lady", 0.5),
                 ("Pancake", "Twins", 0.4)],
         mucky=(4, 7), organic=["Egg", "Beef", "Cheese"], unlock=4003, rewards=[("diamond", 2)],
         hint="combo"),
    # Twelve customers: with fourteen a casual player's play lasted up to 232 s.
    dict(level=11, type=FC, total=12, max_order=3, interval=(5, 9), arrivals=[1, 5, 10],
         orders=[("Burger", "Gentleman", 0.8), ("Pancake&Cola", "Lady", 0.6), ("Hot dog", "Kid", 0.7),
                 ("Bacon and eggs", "Officer", 0.6), ("Pancake", "Twins", 0.5)],
         special=[(4, 6, "Cheeseburger&Cola", "Tycoon")],
         mucky=(4, 7), organic=["Egg", "Beef", "Cheese"], unlock=4112, hint="upgradeBoard"),
    dict(level=12, type=LC, total=4, max_order=3, interval=(4, 8), arrivals=[1, 5, 9], decay=(2, 0.85),
         orders=[("Burger", "Grumpy", 0.8, 2), ("Burger&Salad", "Gentleman", 0.6), ("Hot dog", "Kid", 0.7),
                 ("Cheeseburger", "Granny", 0.6), ("Bacon and eggs&Salad", "Officer", 0.5),
                 ("Pancake&Cola", "Student", 0.5)],
         special=[(5, 8, "Hot dog&Cola", "Tycoon")],
         mucky=(4, 7), organic=["Egg", "Beef", "Cheese"], unlock=4023, rewards=[("item_instantDish", 1)],
         hint="grumpy"),
    dict(level=13, type=FT, total=150, max_order=3, interval=(5, 8), arrivals=[1, 5, 10],
         orders=[("Cheeseburger", "Critic", 1.0, 2), ("Burger", "Gentleman", 0.6), ("Hot dog&Cola", "Kid", 0.6),
                 ("Bacon and eggs", "Officer", 0.6), ("Pancake", "Twins", 0.5), ("Salad", "Granny", 0.5),
                 ("Cheeseburger", "Granny", 0.0, 4), ("Cheeseburger", "Granny", 0.0, 7)],
         secret=["Gentleman"], requirement=("Cheeseburger", 2), mucky=(4, 6),
         organic=["Egg", "Beef", "Cheese"], unlock=4121, rewards=[("coin", 150), ("consumption", 1)], hint="iceCream"),
    # Twelve customers: three first-time guides come here (the friend, the magic heart, the broken
    # ware), and with fourteen a casual player's play, their reading included, lasted up to 246 s.
    dict(level=14, type=FC, total=12, max_order=4, interval=(5, 9), arrivals=[1, 4, 9, 15],
         orders=[("Burger&Cola", "Buddy", 0.7, 1), ("Cheeseburger", "Critic", 0.6), ("Hot dog", "Kid", 0.7),
                 ("Burger&Salad", "Lady", 0.5), ("Bacon and eggs", "Officer", 0.6),
                 ("Pancake", "Twins", 0.5), ("Burger", "Grumpy", 0.5)],
         special=[(5, 7, "Cheeseburger&Cola", "Tycoon")],
         mucky=(4, 7), broken=(10, 14), organic=["Egg", "Beef", "Cheese", "Bacon"],
         rewards=[("Beef", 3)], hint="repair"),
    dict(level=15, type=FT, total=150, max_order=4, interval=(5, 9), arrivals=[1, 4, 9, 15],
         orders=[("Burger&Cola", "Gentleman", 0.6), ("Cheeseburger&Cola", "Critic", 0.5),
                 ("Hot dog", "Kid", 1.2, 1), ("Bacon and eggs&Salad", "Officer", 0.5),
                 ("Pancake&Cola", "Student", 0.5), ("Pancake", "Triplets", 0.0, 2), ("Pancake", "Granny", 0.5),
                 ("Burger", "Grumpy", 0.5), ("Hot dog&Cola", "Buddy", 0.5), ("Hot dog", "Kid", 0.0, 6),
                 ("Hot dog", "Kid", 0.0, 9)],
         special=[(5, 7, "Cheeseburger", "Tycoon")],
         requirement=("Hot dog", 2), mucky=(4, 6), broken=(10, 14),
         organic=["Egg", "Beef", "Cheese", "Bacon", "Sausage"],
         rewards=[("item_instaCook", 1), ("coin", 200)], hint="triple"),
]

CHRISTMAS_LEVELS = [
    dict(level=1, type=FC, total=6, max_order=2, interval=(5, 8), arrivals=[1, 6],
         orders=[("Hot chocolate", "Elf", 1.0), ("Cranberry sauce", "Kid", 0.8)], hint="fast"),
    dict(level=2, type=FC, total=8, max_order=2, interval=(5, 8), arrivals=[1, 6],
         orders=[("Gingerbread man", "Lady", 1.0, 1), ("Hot chocolate", "Elf", 0.8),
                 ("Cranberry sauce", "Kid", 0.6)], hint="oven"),
    dict(level=3, type=FT, total=100, max_order=3, interval=(5, 9), arrivals=[1, 5, 11],
         orders=[("Gingerbread man", "Lady", 0.8), ("Hot chocolate", "Elf", 0.8),
                 ("Roast turkey", "Granny", 0.8, 2)], rewards=[("Turkey", 2)], hint="fast"),
    dict(level=4, type=FC, total=10, max_order=3, interval=(5, 9), arrivals=[1, 5, 11],
         orders=[("Roast turkey", "Santa", 0.8, 1), ("Gingerbread man", "Kid", 0.8),
                 ("Hot chocolate", "Elf", 0.7), ("Cranberry sauce", "Lady", 0.5)],
         organic=["Turkey"], hint="santa"),
    dict(level=5, type=LC, total=3, max_order=3, interval=(4, 8), arrivals=[1, 5, 10], decay=(2, 0.87),
         orders=[("Christmas pudding", "Granny", 0.8, 1), ("Roast turkey", "Gentleman", 0.6),
                 ("Hot chocolate", "Elf", 0.7), ("Gingerbread man", "Kid", 0.7)],
         organic=["Turkey", "Chocolate"], hint="lost"),
    dict(level=6, type=FT, total=120, max_order=3, interval=(5, 9), arrivals=[1, 5, 10],
         orders=[("Roast turkey&Cranberry sauce", "Gentleman", 0.6, 1), ("Christmas pudding", "Granny", 0.6),
                 ("Hot chocolate", "Elf", 0.7), ("Gingerbread man", "Kid", 0.6)],
         mucky=(5, 8), organic=["Turkey", "Chocolate"], rewards=[("coin", 100)], hint="combo"),
    dict(level=7, type=FC, total=12, max_order=3, interval=(5, 9), arrivals=[1, 5, 10],
         orders=[("Gingerbread man&Hot chocolate", "Twins", 0.6), ("Roast turkey", "Santa", 0.6),
                 ("Christmas pudding", "Granny", 0.6), ("Cranberry sauce", "Elf", 0.5)],
         mucky=(5, 8), organic=["Turkey", "Chocolate"], hint="double"),
    dict(level=8, type=FT, total=150, max_order=3, interval=(5, 9), arrivals=[1, 5, 10],
         orders=[("Roast turkey&Cranberry sauce", "Gentleman", 0.6), ("Christmas pudding", "Granny", 0.6, 1),
                 ("Gingerbread man&Hot chocolate", "Kid", 0.6), ("Hot chocolate", "Elf", 0.6),
                 ("Christmas pudding", "Granny", 0.0, 6), ("Christmas pudding", "Granny", 0.0, 9)],
         special=[(4, 6, "Roast turkey", "Santa")], requirement=("Christmas pudding", 2),
         mucky=(4, 7), organic=["Turkey", "Chocolate", "Raisin"], hint="oven"),
    dict(level=9, type=LC, total=4, max_order=4, interval=(4, 8), arrivals=[1, 4, 9, 14], decay=(2, 0.85),
         orders=[("Roast turkey", "Grumpy", 0.5), ("Christmas pudding", "Granny", 0.6),
                 ("Gingerbread man&Hot chocolate", "Kid", 0.6), ("Cranberry sauce", "Elf", 0.5),
                 ("Roast turkey&Cranberry sauce", "Gentleman", 0.5)],
         special=[(5, 7, "Hot chocolate", "Santa")], mucky=(4, 7), broken=(10, 14),
         organic=["Turkey", "Chocolate", "Raisin"], hint="grumpy"),
    dict(level=10, type=FT, total=150, max_order=4, interval=(5, 9), arrivals=[1, 4, 9, 14],
         orders=[("Roast turkey&Cranberry sauce", "Gentleman", 0.6), ("Christmas pudding", "Granny", 0.5),
                 ("Gingerbread man&Hot chocolate", "Kid", 0.6), ("Hot chocolate", "Triplets", 0.0, 2),
                 ("Hot chocolate", "Granny", 0.4),
                 ("Gingerbread man", "Elf", 0.5)],
         special=[(3, 5, "Roast turkey", "Santa")], requirement=("Santa", 2), mucky=(4, 6), broken=(10, 14),
         organic=["Turkey", "Chocolate", "Raisin"], rewards=[("diamond", 3)], hint="santa"),
]

FESTORA_LEVELS = [
    dict(level=1, type=FC, total=6, max_order=2, interval=(5, 8), arrivals=[1, 6],
         orders=[("Candy apple", "Farmer", 1.0), ("Pumpkin soup", "Lady", 0.8)], hint="fast"),
    dict(level=2, type=FC, total=8, max_order=2, interval=(5, 8), arrivals=[1, 6],
         orders=[("Pumpkin pie", "Gentleman", 1.0, 1), ("Candy apple", "Kid", 0.8),
                 ("Pumpkin soup", "Farmer", 0.6)], hint="oven"),
    dict(level=3, type=FT, total=100, max_order=3, interval=(5, 9), arrivals=[1, 5, 11],
         orders=[("Honey roast chicken", "Farmer", 0.8, 2), ("Pumpkin pie", "Gentleman", 0.8),
                 ("Candy apple", "Kid", 0.7)], rewards=[("Pumpkin", 2)], hint="grill"),
    dict(level=4, type=FC, total=10, max_order=3, interval=(5, 9), arrivals=[1, 5, 11],
         orders=[("Corn bread", "Lady", 0.8, 1), ("Honey roast chicken", "Farmer", 0.7),
                 ("Pumpkin soup", "Granny", 0.6), ("Candy apple", "Kid", 0.6)],
         organic=["Pumpkin"], hint="premium"),
    # The dancer comes once, forced: each one served in time allows one more loss, and a gentleman
    # orders its share of pumpkin pies.
    dict(level=5, type=LC, total=3, max_order=3, interval=(4, 8), arrivals=[1, 5, 10], decay=(2, 0.87),
         orders=[("Pumpkin pie", "Dancer", 0.0, 1), ("Pumpkin pie", "Gentleman", 0.4),
                 ("Honey roast chicken", "Farmer", 0.7),
                 ("Corn bread", "Lady", 0.6), ("Candy apple", "Kid", 0.6)],
         organic=["Pumpkin", "Chicken"], hint="traveller"),
    # One dancer in a timed level: each one served in time adds half a minute, so a dancer drawn
    # by weight leaves the level's length to the day (at a weight of 0.25 a casual player's play
    # ran to 233 s).
    dict(level=6, type=FT, total=120, max_order=3, interval=(5, 9), arrivals=[1, 5, 10],
         orders=[("Pumpkin pie&Candy apple", "Gentleman", 0.6, 1), ("Honey roast chicken", "Farmer", 0.6),
                 ("Pumpkin soup", "Granny", 0.6), ("Corn bread", "Dancer", 0.0, 4)],
         mucky=(5, 8), organic=["Pumpkin", "Chicken"], rewards=[("coin", 100)], hint="combo"),
    # One dancer, forced: each one served in time brings three more customers, who drawn by weight
    # may bring more dancers (at a weight of 0.25 a casual player's play ran to 282 s on a day
    # dancers kept coming).
    dict(level=7, type=FC, total=8, max_order=3, interval=(5, 9), arrivals=[1, 5, 10],
         orders=[("Honey roast chicken&Corn bread", "Twins", 0.6), ("Pumpkin pie", "Dancer", 0.0, 3),
                 ("Pumpkin soup", "Granny", 0.6), ("Candy apple", "Kid", 0.5)],
         mucky=(5, 8), organic=["Pumpkin", "Chicken"], hint="double"),
    # One dancer in a timed level: each one served in time adds half a minute.
    dict(level=8, type=FT, total=130, max_order=3, interval=(5, 9), arrivals=[1, 5, 10],
         orders=[("Pumpkin pie&Candy apple", "Gentleman", 0.6, 1), ("Honey roast chicken", "Farmer", 0.6),
                 ("Corn bread", "Lady", 0.5), ("Pumpkin soup", "Dancer", 0.0, 3),
                 ("Pumpkin pie&Candy apple", "Gentleman", 0.0, 6),
                 ("Pumpkin pie&Candy apple", "Gentleman", 0.0, 9)],
         special=[(4, 6, "Honey roast chicken&Corn bread", "Tycoon")], requirement=("Pumpkin pie", 2),
         mucky=(4, 7), organic=["Pumpkin", "Chicken", "Honey"], hint="traveller"),
    # One dancer, forced: drawn by weight (0.5) three dancers came first on a day, each with a
    # corn bread, and a slow player lost three of the four allowed losses before serving anyone.
    dict(level=9, type=LC, total=4, max_order=4, interval=(4, 8), arrivals=[1, 4, 9, 14], decay=(2, 0.85),
         orders=[("Honey roast chicken", "Grumpy", 0.5), ("Pumpkin soup", "Granny", 0.6),
                 ("Pumpkin pie&Candy apple", "Kid", 0.6), ("Corn bread", "Dancer", 0.0, 3),
                 ("Honey roast chicken&Corn bread", "Farmer", 0.5)],
         mucky=(4, 7), broken=(10, 14), organic=["Pumpkin", "Chicken", "Honey"], hint="grumpy"),
    # The two dancers the goal asks for come forced, and one more for a player who lost one; no
    # others, as each one served in time adds half a minute (with a few more drawn by weight a
    # casual player's play ran to 281 s on a day they kept coming). With the three, the clock starts
    # at 60 s and the second comes fourth (at 90 s a casual player's play ran to 238 s, at 75 s to
    # 244 s); the spare comes sixth, as ninth came after the clock ran out for a player who had lost
    # the first.
    dict(level=10, type=FT, total=60, max_order=4, interval=(5, 9), arrivals=[1, 4, 9, 14],
         orders=[("Pumpkin pie&Candy apple", "Gentleman", 0.6), ("Honey roast chicken", "Farmer", 0.5),
                 ("Honey roast chicken&Corn bread", "Kid", 0.5), ("Pumpkin soup", "Triplets", 0.0, 3),
                 ("Pumpkin soup", "Farmer", 0.4),
                 ("Corn bread", "Dancer", 0.0, 2), ("Pumpkin soup", "Dancer", 0.0, 4),
                 ("Corn bread", "Dancer", 0.0, 6)],
         special=[(4, 6, "Pumpkin pie", "Tycoon")], requirement=("Dancer", 2), mucky=(4, 6),
         broken=(10, 14), organic=["Pumpkin", "Chicken", "Honey"], rewards=[("diamond", 3)],
         hint="traveller"),
]

# ---------------------------------------------------------------------------------------------
# The demo level: level 0 of the main map's table (mapdesign.DEMO_LEVEL), outside the campaign's
# numbers and its balance, so its thresholds are fixed here. A short timed level of the first
# kitchen that records a gameplay video; a player who serves a dish or two wins its first star
# and can watch the replay.
# ---------------------------------------------------------------------------------------------
DEMO = "DEMO"

DEMO_LEVELS = [
    dict(level=0, type=DEMO, total=40, max_order=3, interval=(4, 7), arrivals=[1, 3, 8],
         orders=[("Fried egg", "Kid", 1.0), ("Fried egg", "Lady", 0.8), ("Salad", "Gentleman", 0.8),
                 ("Salad", "Granny", 0.5)],
         stars=(10, 60, 120), hint="parallel"),
]

# ---------------------------------------------------------------------------------------------
# Guides of the "Guides" table. Each step: (kind word, text key); texts below.
# The guide text of one language must stay below 500 bytes in UTF-8.
# ---------------------------------------------------------------------------------------------
GUIDES = [
    (1, "LostCustomerMode", [("introNext", "lost1"), ("introNext", "lost2")]),
    (2, "Prop_neverBurn", [("intro", "neverBurn1")]),
    (3, "TryHoldingPlate", [("introNext", "tryPlate1"), ("intro", "tryPlate2")]),
    (4, "TryIceCreamMaker", [("introNext", "tryIce1"), ("intro", "tryIce2")]),
    (5, "TryJuicer", [("introNext", "tryJuice1"), ("intro", "tryJuice2")]),
    (6, "Customer_Friend", [("intro", "friend1")]),
    (7, "Customer_Generous", [("intro", "generous1")]),
    (8, "Customer_Irritable", [("intro", "irritable1")]),
    (9, "Nation_Customer", [("intro", "nation1")]),
    (10, "ReturnedCustomer", [("intro", "returned1")]),
    (11, "Prop_InstaCook", [("intro", "instaCook1")]),
    (12, "Prop_InstantDish", [("intro", "instantDish1")]),
    (13, "IntroGiftBox", [("intro", "gift1"), ("introNext", "gift2")]),
    (14, "IntroExtendBox", [("intro", "extend1"), ("introNext", "extend2")]),
    (15, "IntroMagicHeart", [("intro", "heart1"), ("introNext", "heart2")]),
    (16, "IntroMucky", [("introStep", "mucky1"), ("intro", "mucky2")]),
    (17, "IntroBroken", [("intro", "broken1")]),
    (18, "IntroOrganicMaterial", [("introNext", "organic1"), ("introNext", "organic2")]),
    (19, "WatchVideo", [("introNext", "video1"), ("intro", "video2")]),
    (20, "BuyOrganicMaterial", [("introNext", "buyOrganic1"), ("intro", "buyOrganic2"),
                                ("introStep", "buyOrganic3")]),
    (21, "TipForChristmasMap", [("introNext", "christmas1"), ("intro", "christmas2")]),
    (22, "TipForFestora", [("introNext", "festora1"), ("intro", "festora2")]),
    (23, "Customer_Secret", [("intro", "secret1")]),
    (24, "Intro2Orders", [("intro", "twoOrders1")]),
]

GUIDE_TEXTS = dict(parse_block("""
lost1 | Careful! Only a few customers may leave unserved here. | 注意！本关只能让少数顾客空手离开。 | 注意！本關只能讓少數顧客空手離開。 | Attention ! Peu de clients peuvent partir sans être servis. | Attenzione! Pochi clienti possono andarsene senza essere serviti. | Vorsicht! Nur wenige Gäste dürfen unbedient gehen. | ¡Cuidado! Pocos clientes pueden irse sin ser atendidos. | 注意！帰ってしまってよいお客さんは少しだけです。 | Cuidado! Poucos clientes podem sair sem ser atendidos. | ระวัง! ด่านนี้ลูกค้าออกไปได้ไม่กี่คน
lost2 | The counter shows how many you have lost. | 计数器显示已经失去的顾客数。 | 計數器顯示已經失去的顧客數。 | Le compteur indique combien vous en avez perdu. | Il contatore mostra quanti ne hai persi. | Der Zähler zeigt, wie viele du verloren hast. | El contador muestra cuántos has perdido. | カウンターに帰ったお客さんの数が出ます。 | O contador mostra quantos você perdeu. | ตัวนับแสดงจำนวนลูกค้าที่เสียไป
neverBurn1 | Tap the Never Burn booster: no dish will burn in this level! | 点击永不烧焦道具：本关菜肴都不会烧焦！ | 點擊永不燒焦道具：本關菜餚都不會燒焦！ | Touchez Anti-brûlure : aucun plat ne brûlera ! | Tocca Mai bruciato: nessun piatto brucerà! | Tippe auf Nie verbrannt: Kein Gericht verbrennt mehr! | ¡Toca Nunca se quema: ningún plato se quemará! | 焦げ防止をタップ！このレベルでは料理が焦げません。 | Toque em Nunca queima: nenhum prato vai queimar! | แตะไอเทมไม่มีไหม้ อาหารจะไม่ไหม้ทั้งด่าน!
tryPlate1 | A holding plate! Try it for free in this level. | 保温盘！本关可以免费试用。 | 保溫盤！本關可以免費試用。 | Un plateau d'attente ! Essayez-le gratuitement. | Un piatto d'appoggio! Provalo gratis in questo livello. | Ein Warmhalteteller! Probiere ihn kostenlos aus. | ¡Una bandeja auxiliar! Pruébala gratis en este nivel. | 保温プレート！このレベルで無料で試せます。 | Um prato de espera! Experimente de graça. | จานพักอาหาร! ทดลองใช้ฟรีในด่านนี้
tryPlate2 | Tap the plate to put an item on it, and pick it up again later. | 点一下保温盘，把东西放上去，稍后再拿。 | 點一下保溫盤，把東西放上去，稍後再拿。 | Touchez le plateau pour y poser un objet, et reprenez-le plus tard. | Tocca il piatto per appoggiarci qualcosa e riprendilo dopo. | Tippe auf den Teller, um etwas abzustellen, und hol es später ab. | Toca la bandeja para dejar algo y recógelo luego. | プレートをタップして何かを置き、あとで取ろう。 | Toque no prato para colocar um item e pegue depois. | แตะจานเพื่อวางของ แล้วค่อยหยิบทีหลัง
tryIce1 | An ice cream maker! Try it for free in this level. | 冰淇淋机！本关可以免费试用。 | 冰淇淋機！本關可以免費試用。 | Une sorbetière ! Essayez-la gratuitement. | Una gelatiera! Provala gratis in questo livello. | Eine Eismaschine! Probiere sie kostenlos aus. | ¡Una heladera! Pruébala gratis en este nivel. | アイスクリームメーカー！無料で試せます。 | Uma sorveteira! Experimente de graça. | เครื่องทำไอศกรีม! ทดลองใช้ฟรีในด่านนี้
tryIce2 | Tap it for ice cream: it makes customers more patient. | 点击它做冰淇淋，让顾客更有耐心。 | 點擊它做冰淇淋，讓顧客更有耐心。 | Touchez-la : la glace rend les clients patients. | Toccala: il gelato rende i clienti pazienti. | Tippe darauf: Eis macht Gäste geduldiger. | Tócala: el helado da paciencia a los clientes. | タップしてアイスを作ろう。お客さんが長く待ちます。 | Toque nela: sorvete deixa os clientes pacientes. | แตะเพื่อทำไอศกรีม ลูกค้าจะรอได้นานขึ้น
tryJuice1 | A juicer! Try it for free in this level. | 鲜果汁机！本关可以免费试用。 | 鮮果汁機！本關可以免費試用。 | Un presse-fruits ! Essayez-le gratuitement. | Uno spremiagrumi! Provalo gratis in questo livello. | Eine Saftpresse! Probiere sie kostenlos aus. | ¡Un exprimidor! Pruébalo gratis en este nivel. | フレッシュジューサー！無料で試せます。 | Um espremedor! Experimente de graça. | เครื่องคั้นน้ำผลไม้! ทดลองใช้ฟรีในด่านนี้
tryJuice2 | Tap it for fresh juice: customers wait much longer. | 点击它做果汁，顾客会等得更久。 | 點擊它做果汁，顧客會等得更久。 | Touchez-le : avec un jus, les clients attendent bien plus. | Toccalo: con il succo i clienti aspettano molto di più. | Tippe darauf: Mit Saft warten Gäste viel länger. | Tócalo: con zumo los clientes esperan mucho más. | タップしてジュースを。お客さんがずっと長く待ちます。 | Toque nele: com suco os clientes esperam bem mais. | แตะเพื่อทำน้ำผลไม้ ลูกค้าจะรอได้นานขึ้นมาก
friend1 | Your friend is here! Serve them well to get a magic heart. Tap them to go on. | 你的好友来了！好好招待会得到魔法爱心。点一下顾客继续。 | 你的好友來了！好好招待會得到魔法愛心。點一下顧客繼續。 | Votre ami est là ! Servez-le bien pour un cœur magique. Touchez-le pour continuer. | C'è il tuo amico! Servilo bene per un cuore magico. Toccalo per continuare. | Dein Freund ist da! Bediene ihn gut für ein Zauberherz. Tippe auf ihn, um weiterzumachen. | ¡Tu amigo está aquí! Atiéndelo bien y te dará un corazón. Tócalo para continuar. | 友だちが来ました！満足させると魔法のハートをくれます。タップして次へ。 | Seu amigo chegou! Atenda bem e ganhe um coração mágico. Toque nele para continuar. | เพื่อนมาแล้ว! บริการดี ๆ จะได้หัวใจวิเศษ แตะที่ลูกค้าเพื่อไปต่อ
generous1 | A generous customer! When happy, they leave a gift box of coins. Tap them to go on. | 慷慨的顾客！开心时会留下装满金币的礼物盒。点一下顾客继续。 | 慷慨的顧客！開心時會留下裝滿金幣的禮物盒。點一下顧客繼續。 | Un client généreux ! Content, il laisse une boîte de pièces. Touchez-le pour continuer. | Un cliente generoso! Se contento, lascia una scatola di monete. Toccalo per continuare. | Ein großzügiger Gast! Zufrieden lässt er Münzen da. Tippe auf ihn, um weiterzumachen. | ¡Un cliente generoso! Si está contento, deja monedas. Tócalo para continuar. | 気前のいいお客さん！満足するとコインの箱をくれます。タップして次へ。 | Um cliente generoso! Feliz, ele deixa moedas de presente. Toque nele para continuar. | ลูกค้าใจกว้าง! ถ้าพอใจจะทิ้งกล่องเหรียญไว้ให้ แตะที่ลูกค้าเพื่อไปต่อ
irritable1 | A grumpy customer! If they leave angry, everyone loses patience. Tap them to go on. | 急性子顾客！他们生气离开，其他人也会失去耐心。点一下顾客继续。 | 急性子顧客！他們生氣離開，其他人也會失去耐心。點一下顧客繼續。 | Un client grincheux ! S'il part fâché, tous perdent patience. Touchez-le pour continuer. | Un cliente scontroso! Se se ne va arrabbiato, tutti perdono pazienza. Toccalo per continuare. | Ein mürrischer Gast! Geht er wütend, werden alle ungeduldig. Tippe auf ihn, um weiterzumachen. | ¡Un cliente gruñón! Si se va enfadado, todos pierden paciencia. Tócalo para continuar. | せっかちなお客さん！怒って帰るとみんなイライラします。タップして次へ。 | Um cliente rabugento! Se sair bravo, todos perdem a paciência. Toque nele para continuar. | ลูกค้าขี้หงุดหงิด! ถ้าเขาโกรธออกไป ทุกคนจะหมดความอดทน แตะที่ลูกค้าเพื่อไปต่อ
nation1 | A traveller! Serve them well and they may leave an extension box. Tap them to go on. | 游客！好好招待，可能会留下延长盒。点一下顾客继续。 | 遊客！好好招待，可能會留下延長盒。點一下顧客繼續。 | Un voyageur ! Bien servi, il peut laisser une boîte bonus. Touchez-le pour continuer. | Un viaggiatore! Se servito bene può lasciare una scatola bonus. Toccalo per continuare. | Ein Reisender! Gut bedient lässt er vielleicht eine Bonusbox da. Tippe auf ihn, um weiterzumachen. | ¡Un viajero! Si lo atiendes bien, puede dejar una caja extra. Tócalo para continuar. | 旅行者！満足させると延長ボックスをくれるかも。タップして次へ。 | Um viajante! Bem atendido, pode deixar uma caixa extra. Toque nele para continuar. | นักท่องเที่ยว! ถ้าบริการดีอาจได้กล่องต่อเวลา แตะที่ลูกค้าเพื่อไปต่อ
returned1 | Serve this customer to reach the level's extra goal! Tap them to go on. | 招待这位顾客，完成本关的额外目标！点一下顾客继续。 | 招待這位顧客，完成本關的額外目標！點一下顧客繼續。 | Servez ce client pour atteindre l'objectif bonus ! Touchez-le pour continuer. | Servi questo cliente per l'obiettivo extra del livello! Toccalo per continuare. | Bediene diesen Gast für das Zusatzziel des Levels! Tippe auf ihn, um weiterzumachen. | ¡Atiende a este cliente para cumplir el objetivo extra! Tócalo para continuar. | このお客さんに料理を出して追加目標を達成しよう！タップして次へ。 | Atenda este cliente para cumprir a meta extra! Toque nele para continuar. | บริการลูกค้าคนนี้เพื่อทำเป้าหมายพิเศษของด่าน! แตะที่ลูกค้าเพื่อไปต่อ
instaCook1 | Tap Insta-Cook: for 20 seconds every dish is ready at once! | 点击瞬间烹饪：20秒内菜肴立刻做好！ | 點擊瞬間烹飪：20秒內菜餚立刻做好！ | Touchez Cuisson éclair : tout est prêt pendant 20 s ! | Tocca Cottura lampo: per 20 s tutto è pronto subito! | Tippe auf Blitzkochen: 20 s lang ist alles sofort fertig! | ¡Toca Cocina al instante: todo listo durante 20 s! | 瞬間調理をタップ！20秒間すぐに料理が完成します。 | Toque em Cozinha instantânea: tudo pronto por 20 s! | แตะทำอาหารทันใจ อาหารเสร็จทันทีนาน 20 วินาที!
instantDish1 | Tap Instant Dish, then a customer: the whole order is served! | 点击一键上菜，再点顾客：全部菜品立即送上！ | 點擊一鍵上菜，再點顧客：全部菜品立即送上！ | Touchez Plat instantané puis un client : tout est servi ! | Tocca Piatto istantaneo e poi un cliente: tutto servito! | Tippe auf Sofort serviert, dann auf einen Gast: alles serviert! | ¡Toca Plato al instante y luego un cliente: todo servido! | 即席サーブをタップしてからお客さんをタップ！ | Toque em Prato instantâneo e depois num cliente! | แตะเสิร์ฟทันทีแล้วแตะลูกค้า เสิร์ฟครบทันที!
gift1 | A gift box! Tap it to collect the coins. | 礼物盒！点击收取金币。 | 禮物盒！點擊收取金幣。 | Une boîte cadeau ! Touchez-la pour les pièces. | Una scatola regalo! Toccala per le monete. | Eine Geschenkbox! Tippe darauf für Münzen. | ¡Una caja de regalo! Tócala para las monedas. | ギフトボックス！タップしてコインをゲット。 | Uma caixa de presente! Toque para pegar moedas. | กล่องของขวัญ! แตะเพื่อเก็บเหรียญ
gift2 | Happy generous customers leave gifts. | 开心的慷慨顾客会留下礼物。 | 開心的慷慨顧客會留下禮物。 | Les clients généreux et contents laissent des cadeaux. | I clienti generosi e felici lasciano regali. | Zufriedene großzügige Gäste lassen Geschenke da. | Los clientes generosos y contentos dejan regalos. | 満足した気前のいいお客さんがくれます。 | Clientes generosos e felizes deixam presentes. | ลูกค้าใจกว้างที่พอใจจะทิ้งของขวัญไว้
extend1 | An extension box! Tap it for more time or customers. | 延长盒！点击获得更多时间或顾客。 | 延長盒！點擊獲得更多時間或顧客。 | Une boîte bonus ! Touchez-la pour plus de temps ou de clients. | Una scatola bonus! Toccala per più tempo o clienti. | Eine Bonusbox! Tippe für mehr Zeit oder Gäste. | ¡Una caja extra! Tócala para más tiempo o clientes. | 延長ボックス！タップで時間やお客さんが増えます。 | Uma caixa extra! Toque para mais tempo ou clientes. | กล่องต่อเวลา! แตะเพื่อเพิ่มเวลาหรือลูกค้า
extend2 | Travellers leave these boxes when you serve them well. | 好好招待游客就会得到这种盒子。 | 好好招待遊客就會得到這種盒子。 | Les voyageurs bien servis laissent ces boîtes. | I viaggiatori serviti bene lasciano queste scatole. | Gut bediente Reisende lassen diese Boxen da. | Los viajeros bien atendidos dejan estas cajas. | 旅行者を満足させるともらえます。 | Viajantes bem atendidos deixam estas caixas. | นักท่องเที่ยวที่พอใจจะทิ้งกล่องนี้ไว้
heart1 | A magic heart! Tap it to fill the love bar. | 魔法爱心！点击填满爱心槽。 | 魔法愛心！點擊填滿愛心槽。 | Un cœur magique ! Touchez-le pour remplir la jauge d'amour. | Un cuore magico! Toccalo per riempire la barra dell'amore. | Ein Zauberherz! Tippe darauf, um die Herzleiste zu füllen. | ¡Un corazón mágico! Tócalo para llenar la barra de amor. | 魔法のハート！タップでラブゲージが満タンに。 | Um coração mágico! Toque para encher a barra de amor. | หัวใจวิเศษ! แตะเพื่อเติมหลอดความรักให้เต็ม
heart2 | While the bar is full, customers keep their patience. | 爱心槽满时，顾客不会失去耐心。 | 愛心槽滿時，顧客不會失去耐心。 | Tant que la jauge est pleine, les clients restent patients. | Finché la barra è piena, i clienti non perdono pazienza. | Solange die Leiste voll ist, bleiben Gäste geduldig. | Mientras la barra esté llena, los clientes no se impacientan. | ゲージが満タンの間、お客さんは待ってくれます。 | Com a barra cheia, os clientes não perdem a paciência. | ขณะหลอดเต็ม ลูกค้าจะไม่หมดความอดทน
mucky1 | This table is dirty. Tap it! | 这张桌子脏了，点击它！ | 這張桌子髒了，點擊它！ | Cette table est sale. Touchez-la ! | Questo tavolo è sporco. Toccalo! | Dieser Tisch ist schmutzig. Tippe darauf! | Esta mesa está sucia. ¡Tócala! | テーブルが汚れています。タップしよう！ | Esta mesa está suja. Toque nela! | โต๊ะนี้สกปรก แตะเลย!
mucky2 | Rub it clean before the next customer sits down. | 在下一位顾客入座前把它擦干净。 | 在下一位顧客入座前把它擦乾淨。 | Frottez-la avant l'arrivée du prochain client. | Strofinalo prima che si sieda il prossimo cliente. | Wisch ihn sauber, bevor der nächste Gast kommt. | Límpiala antes de que se siente otro cliente. | 次のお客さんが座る前にこすってきれいに。 | Esfregue antes que o próximo cliente se sente. | ถูให้สะอาดก่อนลูกค้าคนต่อไปจะนั่ง
broken1 | Oh no, it broke! Tap it several times to repair it. | 糟糕，坏掉了！连续点击来修理。 | 糟糕，壞掉了！連續點擊來修理。 | Oh non, c'est cassé ! Touchez plusieurs fois pour réparer. | Oh no, si è rotto! Toccalo più volte per ripararlo. | Oh nein, kaputt! Tippe mehrmals, um es zu reparieren. | ¡Oh, no, se rompió! Tócalo varias veces para repararlo. | 壊れちゃった！何度もタップして直そう。 | Ah não, quebrou! Toque várias vezes para consertar. | แย่แล้ว เสียแล้ว! แตะหลายครั้งเพื่อซ่อม
organic1 | You won premium ingredients! | 你获得了高级食材！ | 你獲得了高級食材！ | Vous avez gagné des ingrédients premium ! | Hai vinto ingredienti premium! | Du hast Premium-Zutaten gewonnen! | ¡Has ganado ingredientes premium! | 高級食材をゲットしました！ | Você ganhou ingredientes premium! | คุณได้รับวัตถุดิบพรีเมียม!
organic2 | Choose them before a level: dishes made with them earn more. | 开局前选上它们，用它们做的菜更值钱。 | 開局前選上它們，用它們做的菜更值錢。 | Choisissez-les avant un niveau : leurs plats rapportent plus. | Sceglili prima di un livello: i piatti valgono di più. | Wähle sie vor einem Level: Ihre Gerichte bringen mehr. | Elígelos antes de un nivel: sus platos valen más. | レベル開始前に選ぶと料理の値段が上がります。 | Escolha-os antes do nível: os pratos rendem mais. | เลือกก่อนเริ่มด่าน อาหารที่ใช้จะได้เงินมากขึ้น
video1 | You can watch a replay of your cooking. | 你可以观看烹饪回放。 | 你可以觀看烹飪回放。 | Vous pouvez revoir votre partie. | Puoi rivedere la tua partita. | Du kannst dir eine Wiederholung ansehen. | Puedes ver la repetición de tu partida. | 料理のリプレイを見られます。 | Você pode ver o replay da partida. | คุณดูรีเพลย์การทำอาหารได้
video2 | Tap here to watch it. | 点这里观看。 | 點這裡觀看。 | Touchez ici pour la voir. | Tocca qui per guardarlo. | Tippe hier zum Ansehen. | Toca aquí para verla. | ここをタップして見よう。 | Toque aqui para ver. | แตะที่นี่เพื่อดู
buyOrganic1 | Premium ingredients earn bonus coins. | 高级食材能赚取额外金币。 | 高級食材能賺取額外金幣。 | Les ingrédients premium rapportent des pièces bonus. | Gli ingredienti premium danno monete bonus. | Premium-Zutaten bringen Bonusmünzen. | Los ingredientes premium dan monedas extra. | 高級食材でボーナスコインがもらえます。 | Ingredientes premium dão moedas bônus. | วัตถุดิบพรีเมียมให้เหรียญโบนัส
buyOrganic2 | Tap an ingredient to get more. | 点击食材来获取更多。 | 點擊食材來獲取更多。 | Touchez un ingrédient pour en obtenir plus. | Tocca un ingrediente per averne di più. | Tippe auf eine Zutat, um mehr zu bekommen. | Toca un ingrediente para conseguir más. | 食材をタップして手に入れよう。 | Toque num ingrediente para obter mais. | แตะวัตถุดิบเพื่อรับเพิ่ม
buyOrganic3 | Tap here to buy it with coins. | 点这里用金币购买。 | 點這裡用金幣購買。 | Touchez ici pour l'acheter avec des pièces. | Tocca qui per comprarlo con le monete. | Tippe hier, um sie mit Münzen zu kaufen. | Toca aquí para comprarlo con monedas. | ここをタップしてコインで買おう。 | Toque aqui para comprar com moedas. | แตะที่นี่เพื่อซื้อด้วยเหรียญ
christmas1 | The Christmas map is open! | 圣诞地图开放了！ | 聖誕地圖開放了！ | La carte de Noël est ouverte ! | La mappa di Natale è aperta! | Die Weihnachtskarte ist offen! | ¡El mapa de Navidad está abierto! | クリスマスマップがオープン！ | O mapa de Natal está aberto! | แผนที่คริสต์มาสเปิดแล้ว!
christmas2 | Tap here to visit it. | 点这里前往。 | 點這裡前往。 | Touchez ici pour y aller. | Tocca qui per visitarla. | Tippe hier, um sie zu besuchen. | Toca aquí para visitarlo. | ここをタップして行ってみよう。 | Toque aqui para visitar. | แตะที่นี่เพื่อไปดู
festora1 | The Festora festival has begun! | 节庆广场活动开始了！ | 節慶廣場活動開始了！ | Le festival Festora a commencé ! | Il festival Festora è iniziato! | Das Festora-Fest hat begonnen! | ¡Ha empezado el festival Festora! | フェストラ祭りが始まりました！ | O festival Festora começou! | เทศกาลเฟสโทร่าเริ่มแล้ว!
festora2 | Tap here to visit the Festora map. | 点这里前往节庆地图。 | 點這裡前往節慶地圖。 | Touchez ici pour aller sur la carte Festora. | Tocca qui per la mappa Festora. | Tippe hier für die Festora-Karte. | Toca aquí para ir al mapa Festora. | ここをタップしてフェストラマップへ。 | Toque aqui para ir ao mapa Festora. | แตะที่นี่เพื่อไปแผนที่เฟสโทร่า
secret1 | A mystery customer! Any dish will do, and the tip is big. Tap them to go on. | 神秘顾客！任何菜都可以，小费很丰厚。点一下顾客继续。 | 神秘顧客！任何菜都可以，小費很豐厚。點一下顧客繼續。 | Un client mystère ! N'importe quel plat, gros pourboire. Touchez-le pour continuer. | Un cliente misterioso! Va bene qualsiasi piatto e la mancia è alta. Toccalo per continuare. | Ein Überraschungsgast! Jedes Gericht passt, viel Trinkgeld. Tippe auf ihn, um weiterzumachen. | ¡Un cliente misterioso! Vale cualquier plato y deja gran propina. Tócalo para continuar. | なぞのお客さん！どの料理でもOK、チップもたっぷり。タップして次へ。 | Um cliente misterioso! Qualquer prato serve e a gorjeta é alta. Toque nele para continuar. | ลูกค้าลึกลับ! อาหารอะไรก็ได้ และให้ทิปเยอะ แตะที่ลูกค้าเพื่อไปต่อ
twoOrders1 | This customer wants two dishes. Serve both! Tap them to go on. | 这位顾客要两道菜，都要送上！点一下顾客继续。 | 這位顧客要兩道菜，都要送上！點一下顧客繼續。 | Ce client veut deux plats. Servez les deux ! Touchez-le pour continuer. | Questo cliente vuole due piatti. Servili entrambi! Toccalo per continuare. | Dieser Gast will zwei Gerichte. Serviere beide! Tippe auf ihn, um weiterzumachen. | Este cliente quiere dos platos. ¡Sirve los dos! Tócalo para continuar. | このお客さんは2品注文。両方出そう！タップして次へ。 | Este cliente quer dois pratos. Sirva os dois! Toque nele para continuar. | ลูกค้าคนนี้สั่งสองจาน เสิร์ฟให้ครบ! แตะที่ลูกค้าเพื่อไปต่อ
"""))

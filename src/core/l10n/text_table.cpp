/*
 * Builds the interface text table once, on first use, from two static arrays. Rows gives each
 * key's text in seven languages, and PluralRows gives some count texts their "one" and, in
 * Russian, "few" forms. The constructor copies both into per-language hashes held in LanguageCodes
 * order, so a language's position in languages() is also its index into the text and plural
 * stores. find looks a key up in a single language, and findCount tries the plural form for a
 * category before falling back to find. Neither lookup substitutes another language: an unknown
 * code yields nullptr.
 */
#include "core/l10n/text_table.h"

#include <array>
#include <iterator>

namespace zq {

namespace {

    // Must equal the seven texts of LanguageRow in language_rows.h, because textFromRows indexes
    // those rows with a position taken from languages(). A new language needs a code here, an
    // extra text in every Row, PluralRow and LanguageRow array, and a branch in pluralCategory
    // unless French rules fit it.
    constexpr std::size_t LanguageCount = 7;
    // Sets the column order of every text array: index 0 is French, 1 English, 2 Spanish, 3
    // German, 4 Russian, 5 Italian and 6 Portuguese. textFromRows finds its fallback column by
    // looking up "fr" here, so that code has to stay in the list.
    constexpr std::array<const char*, LanguageCount> LanguageCodes { "fr", "en", "es", "de", "ru", "it", "pt" };

    // One key with its texts by column. Only the constructor reads it, copying every string into
    // QString hashes, so nothing keeps pointers into the array afterwards.
    struct Row {
        // Converted with QString::fromLatin1, so keys are kept to plain ASCII names.
        const char* key;
        // Converted with QString::fromUtf8. Some texts carry %s or %d placeholders and \n breaks,
        // and each column keeps the same placeholders in the same order; duration_min_sec, for
        // example, has two %d in all seven.
        std::array<const char*, LanguageCount> texts; // in the order of LanguageCodes
    };

    // One row per key so that no language can lack a key; the order is the table's order.
    const Row Rows[] = {
        // clang-format off
        { "tab_display", { "Affichage", "Display", "Pantalla", "Anzeige", "Экран", "Schermo", "Exibição" } },
        { "tab_library", { "Bibliothèque", "Library", "Biblioteca", "Bibliothek", "Библиотека", "Libreria", "Biblioteca" } },
        { "tab_players", { "Base", "Database", "Base de datos", "Datenbank", "База", "Database", "Banco de dados" } },
        { "tab_settings", { "Réglages", "Settings", "Ajustes", "Einstellungen", "Настройки", "Impostazioni", "Configurações" } },
        { "dark_mode", { "Mode sombre", "Dark mode", "Modo oscuro", "Dunkelmodus", "Тёмная тема", "Modalità scura", "Modo escuro" } },
        { "light_mode", { "Mode clair", "Light mode", "Modo claro", "Hellmodus", "Светлая тема", "Modalità chiara", "Modo claro" } },
        { "cancel", { "Annuler", "Cancel", "Cancelar", "Abbrechen", "Отмена", "Annulla", "Cancelar" } },
        { "save", { "Enregistrer", "Save", "Guardar", "Speichern", "Сохранить", "Salva", "Salvar" } },
        { "delete", { "Supprimer", "Delete", "Eliminar", "Löschen", "Удалить", "Elimina", "Excluir" } },
        { "create", { "Créer", "Create", "Crear", "Erstellen", "Создать", "Crea", "Criar" } },
        { "rename", { "Renommer", "Rename", "Renombrar", "Umbenennen", "Переименовать", "Rinomina", "Renomear" } },
        { "edit", { "Modifier", "Edit", "Editar", "Bearbeiten", "Изменить", "Modifica", "Editar" } },
        { "add", { "Ajouter", "Add", "Añadir", "Hinzufügen", "Добавить", "Aggiungi", "Adicionar" } },
        { "close", { "Fermer", "Close", "Cerrar", "Schließen", "Закрыть", "Chiudi", "Fechar" } },
        { "start", { "Démarrer", "Start", "Iniciar", "Starten", "Старт", "Avvia", "Iniciar" } },
        { "pause", { "Pause", "Pause", "Pausar", "Pausieren", "Пауза", "Pausa", "Pausar" } },
        { "visible", { "Visible", "Visible", "Visible", "Sichtbar", "Отображается", "Visibile", "Visível" } },
        { "hide_overlay", { "Masquer l'overlay", "Hide overlay", "Ocultar overlay", "Overlay ausblenden", "Скрыть оверлей", "Nascondi overlay", "Ocultar overlay" } },
        { "show_overlay", { "Afficher l'overlay", "Show overlay", "Mostrar overlay", "Overlay einblenden", "Показать оверлей", "Mostra overlay", "Mostrar overlay" } },
        { "toggle_overlay", { "Afficher/masquer l'overlay", "Show/hide overlay", "Mostrar/ocultar overlay", "Overlay ein-/ausblenden", "Показать/скрыть оверлей", "Mostra/nascondi overlay", "Mostrar/ocultar overlay" } },
        { "phrases", { "Phrases", "Phrases", "Frases", "Sätze", "Фразы", "Frasi", "Frases" } },
        { "diagrams", { "Diagrammes", "Diagrams", "Diagramas", "Diagramme", "Диаграммы", "Diagrammi", "Diagramas" } },
        { "structures", { "Structures", "Structures", "Estructuras", "Strukturen", "Структуры", "Strutture", "Estruturas" } },
        { "checkmates", { "Mats", "Checkmates", "Mates", "Mattbilder", "Маты", "Scaccomatti", "Xeque-mates" } },
        { "rules_cards", { "Fiches de règles", "Rule cards", "Fichas de reglas", "Regelkarten", "Карточки правил", "Schede delle regole", "Fichas de regras" } },
        { "no_diagrams", { "Aucun diagramme", "No diagrams", "No hay diagramas", "Keine Diagramme", "Нет диаграмм", "Nessun diagramma", "Nenhum diagrama" } },
        { "references", { "Références", "References", "Referencias", "Referenzen", "Справочник", "Riferimenti", "Referências" } },
        { "my_diagrams", { "Mes diagrammes", "My diagrams", "Mis diagramas", "Meine Diagramme", "Мои диаграммы", "I miei diagrammi", "Meus diagramas" } },
        { "add_category", { "Ajouter une catégorie", "Add category", "Añadir categoría", "Kategorie hinzufügen", "Добавить категорию", "Aggiungi categoria", "Adicionar categoria" } },
        { "category_name", { "Nom de la catégorie", "Category name", "Nombre de la categoría", "Kategoriename", "Название категории", "Nome della categoria", "Nome da categoria" } },
        { "category_exists", { "Cette catégorie existe déjà", "This category already exists", "Esta categoría ya existe", "Diese Kategorie existiert bereits", "Такая категория уже существует", "Questa categoria esiste già", "Esta categoria já existe" } },
        { "delete_diagram", { "Supprimer le diagramme", "Delete diagram", "Eliminar diagrama", "Diagramm löschen", "Удалить диаграмму", "Elimina diagramma", "Excluir diagrama" } },
        { "kb_title", { "Base de connaissances", "Knowledge base", "Base de conocimientos", "Wissensdatenbank", "База знаний", "Base di conoscenza", "Base de conhecimento" } },
        { "players_title", { "Joueurs et tournois", "Players and tournaments", "Jugadores y torneos", "Spieler und Turniere", "Игроки и турниры", "Giocatori e tornei", "Jogadores e torneios" } },
        { "search_hint", { "Rechercher un joueur ou tournoi…", "Search for a player or tournament…", "Buscar un jugador o torneo…", "Spieler oder Turnier suchen…", "Поиск игрока или турнира…", "Cerca un giocatore o un torneo…", "Pesquisar um jogador ou torneio…" } },
        { "search_diagram_hint", { "Rechercher un diagramme…", "Search diagrams…", "Buscar un diagrama…", "Diagramm suchen…", "Поиск диаграммы…", "Cerca un diagramma…", "Pesquisar um diagrama…" } },
        { "back", { "Retour", "Back", "Volver", "Zurück", "Назад", "Indietro", "Voltar" } },
        { "no_results", { "Aucun résultat trouvé", "No results found", "No se encontraron resultados", "Keine Ergebnisse gefunden", "Ничего не найдено", "Nessun risultato trovato", "Nenhum resultado encontrado" } },
        { "search_min", { "Tapez au moins 2 caractères pour rechercher", "Type at least 2 characters to search", "Escribe al menos 2 caracteres para buscar", "Geben Sie mindestens 2 Zeichen ein, um zu suchen", "Введите минимум 2 символа для поиска", "Digita almeno 2 caratteri per cercare", "Digite pelo menos 2 caracteres para pesquisar" } },
        { "loading", { "Chargement de la base…", "Loading database…", "Cargando la base de datos…", "Datenbank wird geladen…", "Загрузка базы…", "Caricamento del database…", "Carregando o banco de dados…" } },
        { "bio", { "Biographie", "Biography", "Biografía", "Biografie", "Биография", "Biografia", "Biografia" } },
        { "style", { "Style de jeu", "Playing style", "Estilo de juego", "Spielstil", "Стиль игры", "Stile di gioco", "Estilo de jogo" } },
        { "contributions", { "Contributions", "Contributions", "Aportaciones", "Beiträge", "Вклад", "Contributi", "Contribuições" } },
        { "language", { "Langue", "Language", "Idioma", "Sprache", "Язык", "Lingua", "Idioma" } },
        { "card_copied", { "Fiche copiée", "Card copied", "Ficha copiada", "Karte kopiert", "Карточка скопирована", "Scheda copiata", "Ficha copiada" } },
        { "copy_card", { "Copier la fiche", "Copy card", "Copiar ficha", "Karte kopieren", "Копировать карточку", "Copia scheda", "Copiar ficha" } },
        { "open_wikipedia", { "Ouvrir sur Wikipédia", "Open on Wikipedia", "Abrir en Wikipedia", "Auf Wikipedia öffnen", "Открыть в Википедии", "Apri su Wikipedia", "Abrir na Wikipédia" } },
        { "tournament_summary", { "Résumé historique", "Historical summary", "Resumen histórico", "Historischer Überblick", "Историческая справка", "Sintesi storica", "Resumo histórico" } },
        { "tournament_notable_facts", { "Faits marquants", "Notable facts", "Datos destacados", "Wissenswertes", "Интересные факты", "Fatti salienti", "Fatos marcantes" } },
        { "tournament_winner", { "Vainqueur", "Winner", "Ganador", "Sieger", "Победитель", "Vincitore", "Vencedor" } },
        { "tournament_runner_up", { "Deuxième", "Runner-up", "Subcampeón", "Zweiter", "Второе место", "Secondo classificato", "Vice-campeão" } },
        { "tournament_challenger", { "Challenger", "Challenger", "Aspirante", "Herausforderer", "Претендент", "Sfidante", "Desafiante" } },
        { "tournament_ranking", { "Classement", "Ranking", "Clasificación", "Rangliste", "Рейтинг", "Classifica", "Classificação" } },
        { "add_player", { "Ajouter un joueur", "Add player", "Añadir jugador", "Spieler hinzufügen", "Добавить игрока", "Aggiungi giocatore", "Adicionar jogador" } },
        { "add_player_suggest", { "Ajouter « %s » ?", "Add \"%s\"?", "¿Añadir «%s»?", "„%s“ hinzufügen?", "Добавить «%s»?", "Aggiungere «%s»?", "Adicionar “%s”?" } },
        { "edit_player", { "Modifier le joueur", "Edit player", "Editar jugador", "Spieler bearbeiten", "Редактировать игрока", "Modifica giocatore", "Editar jogador" } },
        { "player_first_name", { "Prénom", "First name", "Nombre", "Vorname", "Имя", "Nome", "Nome" } },
        { "player_last_name", { "Nom", "Last name", "Apellido", "Nachname", "Фамилия", "Cognome", "Sobrenome" } },
        { "player_country", { "Pays", "Country", "País", "Land", "Страна", "Paese", "País" } },
        { "player_title", { "Titre", "Title", "Título", "Titel", "Звание", "Titolo", "Título" } },
        { "player_elo", { "Elo max", "Peak Elo", "Elo máximo", "Höchste Elo-Zahl", "Макс. рейтинг Эло", "Elo massimo", "Elo máximo" } },
        { "player_birth_year", { "Année de naissance", "Birth year", "Año de nacimiento", "Geburtsjahr", "Год рождения", "Anno di nascita", "Ano de nascimento" } },
        { "player_death_year", { "Année de décès", "Death year", "Año de fallecimiento", "Todesjahr", "Год смерти", "Anno di morte", "Ano de falecimento" } },
        { "player_added", { "Joueur ajouté !", "Player added!", "¡Jugador añadido!", "Spieler hinzugefügt!", "Игрок добавлен!", "Giocatore aggiunto!", "Jogador adicionado!" } },
        { "player_updated", { "Joueur mis à jour !", "Player updated!", "¡Jugador actualizado!", "Spieler aktualisiert!", "Игрок обновлён!", "Giocatore aggiornato!", "Jogador atualizado!" } },
        { "filter_all", { "Tous", "All", "Todos", "Alle", "Все", "Tutti", "Todos" } },
        { "filter_players", { "Joueurs", "Players", "Jugadores", "Spieler", "Игроки", "Giocatori", "Jogadores" } },
        { "filter_tournaments", { "Tournois", "Tournaments", "Torneos", "Turniere", "Турниры", "Tornei", "Torneios" } },
        { "results_count", { "%d résultats", "%d results", "%d resultados", "%d Ergebnisse", "%d результатов", "%d risultati", "%d resultados" } },
        { "players_count", { "%d joueurs", "%d players", "%d jugadores", "%d Spieler", "%d игроков", "%d giocatori", "%d jogadores" } },
        { "tournaments_count", { "%d tournois", "%d tournaments", "%d torneos", "%d Turniere", "%d турниров", "%d tornei", "%d torneios" } },
        { "no_results_in_category", { "Aucun résultat dans cette catégorie", "No results in this category", "No hay resultados en esta categoría", "Keine Ergebnisse in dieser Kategorie", "В этой категории ничего не найдено", "Nessun risultato in questa categoria", "Nenhum resultado nesta categoria" } },
        { "message", { "Message", "Message", "Mensaje", "Nachricht", "Сообщение", "Messaggio", "Mensagem" } },
        { "message_hint", { "Saisissez votre message…", "Enter your message…", "Escribe tu mensaje…", "Nachricht eingeben…", "Введите сообщение…", "Scrivi il tuo messaggio…", "Digite sua mensagem…" } },
        { "save_to_library", { "Sauvegarder dans la bibliothèque", "Save to library", "Guardar en la biblioteca", "In der Bibliothek speichern", "Сохранить в библиотеку", "Salva nella libreria", "Salvar na biblioteca" } },
        { "clear", { "Effacer", "Clear", "Borrar", "Leeren", "Очистить", "Cancella", "Limpar" } },
        { "category_label", { "Catégorie", "Category", "Categoría", "Kategorie", "Категория", "Categoria", "Categoria" } },
        { "phrase_preview", { "Phrase : « %s »", "Phrase: \"%s\"", "Frase: «%s»", "Satz: „%s“", "Фраза: «%s»", "Frase: «%s»", "Frase: “%s”" } },
        { "phrase_saved", { "Phrase enregistrée", "Phrase saved", "Frase guardada", "Satz gespeichert", "Фраза сохранена", "Frase salvata", "Frase salva" } },
        { "phrase_save_error", { "Impossible d'enregistrer la phrase", "Could not save the phrase", "No se pudo guardar la frase", "Der Satz konnte nicht gespeichert werden", "Не удалось сохранить фразу", "Impossibile salvare la frase", "Não foi possível salvar a frase" } },
        { "create_category", { "Créer une catégorie", "Create category", "Crear categoría", "Kategorie erstellen", "Создать категорию", "Crea categoria", "Criar categoria" } },
        { "no_category_hint", { "Aucune catégorie pour l'instant. Créez-en une pour enregistrer cette phrase.", "No category yet. Create one to save this phrase.", "Aún no hay categorías. Crea una para guardar esta frase.", "Noch keine Kategorie vorhanden. Erstellen Sie eine, um diesen Satz zu speichern.", "Категорий пока нет. Создайте категорию, чтобы сохранить фразу.", "Nessuna categoria per ora. Creane una per salvare questa frase.", "Ainda não há categorias. Crie uma para salvar esta frase." } },
        { "category_name_hint", { "Saisissez un nom de catégorie", "Enter a category name", "Escribe un nombre de categoría", "Kategorienamen eingeben", "Введите название категории", "Inserisci un nome di categoria", "Digite um nome de categoria" } },
        { "category_created_saved", { "Catégorie créée et phrase enregistrée", "Category created and phrase saved", "Categoría creada y frase guardada", "Kategorie erstellt und Satz gespeichert", "Категория создана, фраза сохранена", "Categoria creata e frase salvata", "Categoria criada e frase salva" } },
        { "category_created_error", { "Catégorie créée, mais la phrase n'a pas pu être enregistrée", "Category created, but the phrase could not be saved", "Categoría creada, pero no se pudo guardar la frase", "Kategorie erstellt, aber der Satz konnte nicht gespeichert werden", "Категория создана, но сохранить фразу не удалось", "Categoria creata, ma non è stato possibile salvare la frase", "Categoria criada, mas não foi possível salvar a frase" } },
        { "invalid_category_name", { "Nom de catégorie invalide", "Invalid category name", "Nombre de categoría no válido", "Ungültiger Kategoriename", "Недопустимое название категории", "Nome di categoria non valido", "Nome de categoria inválido" } },
        { "create_and_save", { "Créer et enregistrer", "Create and save", "Crear y guardar", "Erstellen und speichern", "Создать и сохранить", "Crea e salva", "Criar e salvar" } },
        { "default_category", { "Général", "General", "General", "Allgemein", "Общее", "Generale", "Geral" } },
        { "timer", { "Timer", "Timer", "Temporizador", "Timer", "Таймер", "Timer", "Temporizador" } },
        { "chrono", { "Chrono", "Stopwatch", "Cronómetro", "Stoppuhr", "Секундомер", "Cronometro", "Cronômetro" } },
        { "reset_timer", { "Réinitialiser le timer", "Reset timer", "Reiniciar temporizador", "Timer zurücksetzen", "Сбросить таймер", "Azzera timer", "Reiniciar temporizador" } },
        { "timer_extend", { "Prolonger", "Extend", "Prolongar", "Verlängern", "Продлить", "Prolunga", "Prolongar" } },
        { "timer_extend_amount", { "Temps additionnel", "Extra time", "Tiempo adicional", "Zusatzzeit", "Дополнительное время", "Tempo aggiuntivo", "Tempo adicional" } },
        { "favorites", { "Favoris", "Favorites", "Favoritos", "Favoriten", "Избранное", "Preferiti", "Favoritos" } },
        { "pin_favorite", { "Épingler aux favoris", "Pin to favorites", "Fijar en favoritos", "An Favoriten anheften", "Закрепить в избранном", "Aggiungi ai preferiti", "Fixar nos favoritos" } },
        { "unpin_favorite", { "Retirer des favoris", "Remove from favorites", "Quitar de favoritos", "Aus Favoriten entfernen", "Убрать из избранного", "Rimuovi dai preferiti", "Remover dos favoritos" } },
        { "favorites_empty_hint", { "Épinglez phrases, diagrammes ou fiches avec la punaise", "Pin phrases, diagrams or cards with the pin icon", "Fija frases, diagramas o fichas con la chincheta", "Heften Sie Sätze, Diagramme oder Karten mit der Pinnnadel an", "Закрепляйте фразы, диаграммы и карточки кнопкой-булавкой", "Fissa frasi, diagrammi o schede con la puntina", "Fixe frases, diagramas ou fichas com o alfinete" } },
        { "favorites_full", { "Limite de 8 favoris atteinte", "Favorites limit reached (8)", "Límite de 8 favoritos alcanzado", "Limit von 8 Favoriten erreicht", "Достигнут лимит избранного (8)", "Limite di 8 preferiti raggiunto", "Limite de 8 favoritos atingido" } },
        { "import", { "Importer", "Import", "Importar", "Importieren", "Импортировать", "Importa", "Importar" } },
        { "import_fen", { "Importer des FEN", "Import FEN", "Importar FEN", "FEN importieren", "Импорт FEN", "Importa FEN", "Importar FEN" } },
        { "fen_import_hint", { "Une position par ligne :\nFEN | titre (titre optionnel)", "One position per line:\nFEN | title (title optional)", "Una posición por línea:\nFEN | título (título opcional)", "Eine Stellung pro Zeile:\nFEN | Titel (Titel optional)", "Одна позиция на строку:\nFEN | название (необязательно)", "Una posizione per riga:\nFEN | titolo (titolo facoltativo)", "Uma posição por linha:\nFEN | título (título opcional)" } },
        { "fen_import_valid", { "valide(s)", "valid", "válida(s)", "gültig", "корректных", "valide", "válida(s)" } },
        { "fen_import_ignored", { "ignorée(s)", "ignored", "ignorada(s)", "ignoriert", "пропущено", "ignorate", "ignorada(s)" } },
        { "fen_import_position", { "Position", "Position", "Posición", "Stellung", "Позиция", "Posizione", "Posição" } },
        { "fen_import_done", { "diagramme(s) importé(s)", "diagram(s) imported", "diagrama(s) importado(s)", "Diagramm(e) importiert", "диаграмм импортировано", "diagrammi importati", "diagrama(s) importado(s)" } },
        { "reset_stopwatch", { "Réinitialiser le chrono", "Reset stopwatch", "Reiniciar cronómetro", "Stoppuhr zurücksetzen", "Сбросить секундомер", "Azzera cronometro", "Zerar cronômetro" } },
        { "edit_presets", { "Modifier les préréglages", "Edit presets", "Editar preajustes", "Voreinstellungen bearbeiten", "Изменить предустановки", "Modifica preimpostazioni", "Editar predefinições" } },
        { "timer_presets", { "Préréglages du timer", "Timer Presets", "Preajustes del temporizador", "Timer-Voreinstellungen", "Предустановки таймера", "Preimpostazioni del timer", "Predefinições do temporizador" } },
        { "no_presets", { "Aucun préréglage", "No presets", "Sin preajustes", "Keine Voreinstellungen", "Нет предустановок", "Nessuna preimpostazione", "Nenhuma predefinição" } },
        { "min_hint", { "Min", "Min", "Min", "Min", "Мин", "Min", "Min" } },
        { "sec_hint", { "Sec", "Sec", "Seg", "Sek", "Сек", "Sec", "Seg" } },
        { "add_preset", { "Ajouter un préréglage", "Add preset", "Añadir preajuste", "Voreinstellung hinzufügen", "Добавить предустановку", "Aggiungi preimpostazione", "Adicionar predefinição" } },
        { "max_presets", { "Maximum %d préréglages", "Maximum %d presets", "Máximo %d preajustes", "Maximal %d Voreinstellungen", "Максимум %d предустановок", "Massimo %d preimpostazioni", "Máximo de %d predefinições" } },
        { "duration_minute_one", { "%d minute", "%d minute", "%d minuto", "%d Minute", "%d минута", "%d minuto", "%d minuto" } },
        { "duration_minutes", { "%d minutes", "%d minutes", "%d minutos", "%d Minuten", "%d минут", "%d minuti", "%d minutos" } },
        { "duration_min_sec", { "%d min %ds", "%d min %ds", "%d min %ds", "%d Min. %ds", "%d мин %dс", "%d min %ds", "%d min %ds" } },
        { "categories", { "Catégories", "Categories", "Categorías", "Kategorien", "Категории", "Categorie", "Categorias" } },
        { "new_category", { "Nouvelle catégorie", "New category", "Nueva categoría", "Neue Kategorie", "Новая категория", "Nuova categoria", "Nova categoria" } },
        { "select_category", { "Sélectionnez une catégorie", "Select a category", "Selecciona una categoría", "Wählen Sie eine Kategorie", "Выберите категорию", "Seleziona una categoria", "Selecione uma categoria" } },
        { "no_categories", { "Aucune catégorie", "No categories", "No hay categorías", "Keine Kategorien", "Нет категорий", "Nessuna categoria", "Nenhuma categoria" } },
        { "rename_category", { "Renommer la catégorie", "Rename category", "Renombrar categoría", "Kategorie umbenennen", "Переименовать категорию", "Rinomina categoria", "Renomear categoria" } },
        { "delete_category", { "Supprimer la catégorie", "Delete category", "Eliminar categoría", "Kategorie löschen", "Удалить категорию", "Elimina categoria", "Excluir categoria" } },
        { "new_name_hint", { "Nouveau nom", "New name", "Nuevo nombre", "Neuer Name", "Новое название", "Nuovo nome", "Novo nome" } },
        { "invalid_or_existing_name", { "Nom invalide ou déjà utilisé", "Invalid or existing name", "Nombre no válido o ya existente", "Ungültiger oder bereits vorhandener Name", "Недопустимое или уже занятое название", "Nome non valido o già esistente", "Nome inválido ou já existente" } },
        { "delete_confirm", { "Supprimer « %s » et toutes ses phrases ?\nCette action est irréversible.", "Delete \"%s\" and all its phrases?\nThis action cannot be undone.", "¿Eliminar «%s» y todas sus frases?\nEsta acción no se puede deshacer.", "„%s“ und alle zugehörigen Sätze löschen?\nDiese Aktion kann nicht rückgängig gemacht werden.", "Удалить «%s» и все фразы?\nЭто действие необратимо.", "Eliminare «%s» e tutte le sue frasi?\nQuesta azione è irreversibile.", "Excluir “%s” e todas as suas frases?\nEsta ação não pode ser desfeita." } },
        { "category_deleted", { "Catégorie supprimée", "Category deleted", "Categoría eliminada", "Kategorie gelöscht", "Категория удалена", "Categoria eliminata", "Categoria excluída" } },
        { "no_phrases", { "Aucune phrase", "No phrases", "No hay frases", "Keine Sätze", "Нет фраз", "Nessuna frase", "Nenhuma frase" } },
        { "add_phrase", { "Ajouter une phrase", "Add phrase", "Añadir frase", "Satz hinzufügen", "Добавить фразу", "Aggiungi frase", "Adicionar frase" } },
        { "add_diagram", { "Ajouter un diagramme", "Add diagram", "Añadir diagrama", "Diagramm hinzufügen", "Добавить диаграмму", "Aggiungi diagramma", "Adicionar diagrama" } },
        { "new_phrase", { "Nouvelle phrase", "New phrase", "Nueva frase", "Neuer Satz", "Новая фраза", "Nuova frase", "Nova frase" } },
        { "phrase_text_hint", { "Texte de la phrase…", "Phrase text…", "Texto de la frase…", "Text des Satzes…", "Текст фразы…", "Testo della frase…", "Texto da frase…" } },
        { "empty_text", { "Le texte est vide", "The text is empty", "El texto está vacío", "Der Text ist leer", "Текст пуст", "Il testo è vuoto", "O texto está vazio" } },
        { "use_in_message", { "Utiliser dans le message", "Use in message", "Usar en el mensaje", "Als Nachricht verwenden", "Использовать в сообщении", "Usa nel messaggio", "Usar na mensagem" } },
        { "phrase_loaded", { "Phrase chargée dans le message", "Phrase loaded into the message", "Frase cargada en el mensaje", "Satz in die Nachricht übernommen", "Фраза загружена в сообщение", "Frase caricata nel messaggio", "Frase carregada na mensagem" } },
        { "edit_phrase", { "Modifier la phrase", "Edit phrase", "Editar frase", "Satz bearbeiten", "Редактировать фразу", "Modifica frase", "Editar frase" } },
        { "phrase_deleted", { "Phrase supprimée", "Phrase deleted", "Frase eliminada", "Satz gelöscht", "Фраза удалена", "Frase eliminata", "Frase excluída" } },
        { "create_first_category", { "Créez votre première catégorie\npour commencer", "Create your first category\nto get started", "Crea tu primera categoría\npara empezar", "Erstellen Sie Ihre erste Kategorie,\num loszulegen", "Создайте первую категорию\nчтобы начать", "Crea la tua prima categoria\nper iniziare", "Crie sua primeira categoria\npara começar" } },
        { "reset_style", { "Réinitialiser le style", "Reset style", "Restablecer estilo", "Stil zurücksetzen", "Сбросить стиль", "Ripristina stile", "Redefinir estilo" } },
        { "timer_chrono", { "Timer / Chrono", "Timer / Stopwatch", "Temporizador / Cronómetro", "Timer / Stoppuhr", "Таймер / Секундомер", "Timer / Cronometro", "Temporizador / Cronômetro" } },
        { "timer_sound", { "Son à la fin du décompte", "Sound when the countdown ends", "Sonido al final de la cuenta atrás", "Ton am Ende des Countdowns", "Звук по окончании отсчёта", "Suono alla fine del conto alla rovescia", "Som ao fim da contagem regressiva" } },
        { "kb_back_to_tournament", { "Retour au tournoi", "Back to tournament", "Volver al torneo", "Zurück zum Turnier", "Вернуться к турниру", "Torna al torneo", "Voltar ao torneio" } },
        { "library_export", { "Exporter la bibliothèque", "Export library", "Exportar biblioteca", "Bibliothek exportieren", "Экспорт библиотеки", "Esporta libreria", "Exportar biblioteca" } },
        { "library_import", { "Importer une bibliothèque", "Import library", "Importar biblioteca", "Bibliothek importieren", "Импорт библиотеки", "Importa libreria", "Importar biblioteca" } },
        { "library_export_done", { "Bibliothèque exportée", "Library exported", "Biblioteca exportada", "Bibliothek exportiert", "Библиотека экспортирована", "Libreria esportata", "Biblioteca exportada" } },
        { "library_export_empty", { "Rien à exporter", "Nothing to export", "Nada que exportar", "Nichts zu exportieren", "Нечего экспортировать", "Niente da esportare", "Nada para exportar" } },
        { "library_import_done", { "Éléments importés", "Items imported", "Elementos importados", "Elemente importiert", "Импортировано элементов", "Elementi importati", "Itens importados" } },
        { "library_import_none", { "Rien de nouveau (doublons ignorés)", "Nothing new (duplicates skipped)", "Nada nuevo (duplicados omitidos)", "Nichts Neues (Duplikate übersprungen)", "Ничего нового (дубликаты пропущены)", "Niente di nuovo (duplicati ignorati)", "Nada de novo (duplicados ignorados)" } },
        { "library_import_invalid", { "Fichier .zelqorin invalide", "Invalid .zelqorin file", "Archivo .zelqorin no válido", "Ungültige .zelqorin-Datei", "Недопустимый файл .zelqorin", "File .zelqorin non valido", "Arquivo .zelqorin inválido" } },
        { "ok", { "OK", "OK", "Aceptar", "OK", "ОК", "OK", "OK" } },
        { "editor_import_pgn", { "Importer une partie PGN", "Import PGN game", "Importar partida PGN", "PGN-Partie importieren", "Импорт партии PGN", "Importa partita PGN", "Importar partida PGN" } },
        { "editor_pgn_paste_hint", { "Collez le texte PGN ici…", "Paste the PGN text here…", "Pega aquí el texto PGN…", "PGN-Text hier einfügen…", "Вставьте сюда текст PGN…", "Incolla qui il testo PGN…", "Cole o texto PGN aqui…" } },
        { "editor_pgn_open_file", { "Ouvrir un fichier…", "Open file…", "Abrir archivo…", "Datei öffnen…", "Открыть файл…", "Apri file…", "Abrir arquivo…" } },
        { "editor_pgn_invalid", { "PGN invalide ou partie sans coups", "Invalid PGN or game without moves", "PGN no válido o partida sin jugadas", "Ungültiges PGN oder Partie ohne Züge", "Некорректный PGN или партия без ходов", "PGN non valido o partita senza mosse", "PGN inválido ou partida sem lances" } },
        { "editor_pgn_save_position", { "Enregistrer cette position", "Save this position", "Guardar esta posición", "Diese Stellung speichern", "Сохранить эту позицию", "Salva questa posizione", "Salvar esta posição" } },
        { "editor_pgn_saved", { "Position enregistrée", "Position saved", "Posición guardada", "Stellung gespeichert", "Позиция сохранена", "Posizione salvata", "Posição salva" } },
        { "editor_pgn_initial", { "Position initiale", "Starting position", "Posición inicial", "Ausgangsstellung", "Начальная позиция", "Posizione iniziale", "Posição inicial" } },
        { "editor_pgn_close", { "Fermer la partie", "Close game", "Cerrar partida", "Partie schließen", "Закрыть партию", "Chiudi partita", "Fechar partida" } },
        { "shortcuts", { "Raccourcis", "Shortcuts", "Atajos de teclado", "Tastenkürzel", "Горячие клавиши", "Scorciatoie", "Atalhos" } },
        { "hide_all", { "Tout masquer/restaurer", "Hide/restore all", "Ocultar/restaurar todo", "Alle aus-/einblenden", "Скрыть/вернуть всё", "Nascondi/ripristina tutto", "Ocultar/restaurar tudo" } },
        { "timer_toggle", { "Timer start/pause", "Timer start/pause", "Iniciar/pausar temporizador", "Timer Start/Pause", "Таймер старт/пауза", "Avvia/pausa timer", "Iniciar/pausar temporizador" } },
        { "shortcut", { "Raccourci", "Shortcut", "Atajo", "Tastenkürzel", "Сочетание клавиш", "Scorciatoia", "Atalho" } },
        { "shortcut_recording", { "Appuyez sur une combinaison…", "Press a key combination…", "Pulsa una combinación…", "Tastenkombination drücken…", "Нажмите сочетание клавиш…", "Premi una combinazione…", "Pressione uma combinação…" } },
        { "shortcut_none", { "Aucun", "None", "Ninguno", "Keins", "Не задано", "Nessuna", "Nenhum" } },
        { "shortcut_clear", { "Effacer le raccourci", "Clear shortcut", "Borrar atajo", "Tastenkürzel entfernen", "Сбросить сочетание", "Rimuovi scorciatoia", "Limpar atalho" } },
        { "shortcut_conflict", { "Déjà utilisé par %s", "Already used by %s", "Ya lo usa %s", "Bereits belegt durch %s", "Уже используется: %s", "Già usata da %s", "Já usado por %s" } },
        { "editor_title_label", { "Titre", "Title", "Título", "Titel", "Название", "Titolo", "Título" } },
        { "editor_flip", { "Retourner l'échiquier", "Flip board", "Girar el tablero", "Brett drehen", "Перевернуть доску", "Ruota la scacchiera", "Virar o tabuleiro" } },
        { "editor_hand", { "Déplacer les pièces", "Move pieces", "Mover piezas", "Figuren bewegen", "Перемещение фигур", "Sposta i pezzi", "Mover peças" } },
        { "editor_trash", { "Retirer des pièces", "Remove pieces", "Quitar piezas", "Figuren entfernen", "Удаление фигур", "Rimuovi pezzi", "Remover peças" } },
        { "editor_copy_fen", { "Copier le FEN", "Copy FEN", "Copiar FEN", "FEN kopieren", "Копировать FEN", "Copia FEN", "Copiar FEN" } },
        { "editor_clear_annotations", { "Effacer les annotations", "Clear annotations", "Borrar anotaciones", "Markierungen löschen", "Очистить пометки", "Cancella annotazioni", "Limpar anotações" } },
        { "editor_undo", { "Annuler", "Undo", "Deshacer", "Rückgängig", "Отменить", "Annulla", "Desfazer" } },
        { "editor_redo", { "Rétablir", "Redo", "Rehacer", "Wiederholen", "Повторить", "Ripeti", "Refazer" } },
        { "editor_fen_pasted", { "FEN collé", "FEN pasted", "FEN pegado", "FEN eingefügt", "FEN вставлен", "FEN incollato", "FEN colado" } },
        { "editor_clear", { "Vider l'échiquier", "Clear board", "Vaciar el tablero", "Brett leeren", "Очистить доску", "Svuota la scacchiera", "Limpar o tabuleiro" } },
        { "editor_start_position", { "Position de départ", "Starting position", "Posición inicial", "Grundstellung", "Начальная позиция", "Posizione iniziale", "Posição inicial" } },
        { "editor_help", {
            "Clic gauche : placer/retirer une pièce\nClic droit : colorier une case\nClic droit glissé : dessiner une flèche\nAlt / Ctrl / Shift : couleur de flèche\nMolette : changer de pièce",
            "Left click: place/remove a piece\nRight click: color a square\nRight click drag: draw an arrow\nAlt / Ctrl / Shift: arrow color\nMouse wheel: change piece",
            "Clic izquierdo: poner/quitar una pieza\nClic derecho: colorear una casilla\nClic derecho y arrastrar: dibujar una flecha\nAlt / Ctrl / Shift: color de la flecha\nRueda del ratón: cambiar de pieza",
            "Linksklick: Figur setzen/entfernen\nRechtsklick: Feld einfärben\nRechtsklick und ziehen: Pfeil zeichnen\nAlt / Strg / Umschalt: Pfeilfarbe\nMausrad: Figur wechseln",
            "Левый клик: поставить/убрать фигуру\nПравый клик: раскрасить клетку\nПравый клик с перетаскиванием: нарисовать стрелку\nAlt / Ctrl / Shift: цвет стрелки\nКолёсико мыши: сменить фигуру",
            "Clic sinistro: posiziona/rimuovi un pezzo\nClic destro: colora una casa\nTrascina con il tasto destro: disegna una freccia\nAlt / Ctrl / Maiusc: colore della freccia\nRotellina del mouse: cambia pezzo",
            "Clique esquerdo: colocar/remover uma peça\nClique direito: colorir uma casa\nArrastar com o botão direito: desenhar uma seta\nAlt / Ctrl / Shift: cor da seta\nRoda do mouse: trocar de peça",
        } },
        // clang-format on
    };

    // Holds count texts per language, indexed by PluralCategory: slot 0 for one, 1 for few, 2 for
    // many. This matches the enum's declaration order, which findCount relies on when it casts a
    // category to an index. The category other has no slot and always reads the Row text.
    struct PluralRow {
        // Each key here also exists in Rows, as all five below do. findCount falls back to find
        // for every category without a non-empty form, and a key missing from Rows would then give
        // nullptr.
        const char* key;
        // Per language in the order of LanguageCodes, the texts for "one", "few" and "many"; a missing one is
        // the key's own text, which is the form of the remaining numbers.
        std::array<std::array<const char*, 3>, LanguageCount> forms;
    };

    // Only forms that differ from the Row text are written, and aggregate initialization leaves
    // the rest null. Trace for Russian results_count: n = 1 gives one, "%d результат"; n = 3 gives
    // few, "%d результата"; n = 5 or 11 gives many, whose slot is null, so the Row text "%d
    // результатов" is used. No row supplies a many form, so a French count of whole millions also
    // reads the Row text.
    const PluralRow PluralRows[] = {
        // clang-format off
        { "results_count", { { { "%d résultat" }, { "%d result" }, { "%d resultado" }, { "%d Ergebnis" }, { "%d результат", "%d результата" }, { "%d risultato" }, { "%d resultado" } } } },
        { "players_count", { { { "%d joueur" }, { "%d player" }, { "%d jugador" }, { }, { "%d игрок", "%d игрока" }, { "%d giocatore" }, { "%d jogador" } } } },
        { "tournaments_count", { { { "%d tournoi" }, { "%d tournament" }, { "%d torneo" }, { "%d Turnier" }, { "%d турнир", "%d турнира" }, { "%d torneo" }, { "%d torneio" } } } },
        { "duration_minutes", { { { "%d minute" }, { "%d minute" }, { "%d minuto" }, { "%d Minute" }, { "%d минута", "%d минуты" }, { "%d minuto" }, { "%d minuto" } } } },
        { "max_presets", { { { "Maximum %d préréglage" }, { "Maximum %d preset" }, { "Máximo %d preajuste" }, { "Maximal %d Voreinstellung" }, { "Максимум %d предустановка", "Максимум %d предустановки" }, { "Massimo %d preimpostazione" }, { "Máximo de %d predefinição" } } } },
        // clang-format on
    };

} // namespace

// Returns the single table, built on the first call. C++ runs the initialization of a
// function-local static exactly once, even when first calls are concurrent. The table is never
// changed after construction, so the reference and every pointer from find and findCount stay
// valid until static destruction at exit.
const TextTable& TextTable::instance()
{
    static const TextTable table;
    return table;
}

// Copies both static arrays into Qt containers. m_texts is sized to LanguageCount up front because
// the loops below write to m_texts[i] by position instead of appending.
TextTable::TextTable()
    : m_texts(LanguageCount)
{
    // Fills m_languages in LanguageCodes order, so indexOf on it gives the same position that
    // m_texts and m_plurals use.
    for (const char* code : LanguageCodes)
        m_languages.append(QString::fromLatin1(code));
    // Reserves for the known row count: m_keys takes one entry per Row, and each language hash
    // takes one per distinct key.
    m_keys.reserve(static_cast<qsizetype>(std::size(Rows)));
    for (auto& texts : m_texts)
        texts.reserve(static_cast<qsizetype>(std::size(Rows)));
    // Row order becomes the order of m_keys. A key given twice would be appended twice to m_keys,
    // while each hash's insert would replace the earlier text, so the later row's texts would win.
    for (const Row& row : Rows) {
        const QString key = QString::fromLatin1(row.key);
        m_keys.append(key);
        // Column i goes into the hash of language i. Since every Row fills all seven columns, no
        // language lacks a key that another language has.
        for (std::size_t i = 0; i < LanguageCount; ++i)
            m_texts[i].insert(key, QString::fromUtf8(row.texts[i]));
    }
    // Creates one plural hash per language, indexed like m_texts, so findCount can index the store
    // for any known language even if it never gets a plural form.
    m_plurals.resize(LanguageCount);
    for (const PluralRow& row : PluralRows) {
        // Every plural key goes into all seven hashes, even where a language gives no form at all,
        // such as German players_count.
        for (std::size_t i = 0; i < LanguageCount; ++i) {
            std::array<QString, 3> forms;
            // A null pointer becomes an empty QString, which findCount treats as no form. German
            // players_count is written as {}, so all three of its slots are empty and any count
            // reads "%d Spieler" from Rows. English results_count fills only slot 0, leaving few
            // and many empty.
            for (std::size_t c = 0; c < forms.size(); ++c)
                forms[c] = row.forms[i][c] ? QString::fromUtf8(row.forms[i][c]) : QString();
            // Uses the same Latin-1 conversion as the Rows keys, so the plural hash and the text
            // hash agree on key strings.
            m_plurals[i].insert(QString::fromLatin1(row.key), forms);
        }
    }
}

// Maps a language code to its text hash by position in m_languages. The match is exact and
// case-sensitive, so "FR" or "fr-CA" gives nullptr, and nothing falls back to French here.
const QHash<QString, QString>* TextTable::language(const QString& code) const
{
    const qsizetype index = m_languages.indexOf(code);
    // The cast is reached only with a non-negative index. The pointer refers into the static
    // table.
    return index < 0 ? nullptr : &m_texts[static_cast<std::size_t>(index)];
}

// Returns the text of key in lang, or nullptr when the language code is unknown or that language
// has no such key.
const QString* TextTable::find(const QString& lang, const QString& key) const
{
    const auto* texts = language(lang);
    if (!texts)
        return nullptr;
    // constFind yields an iterator, so the stored QString's own address can be returned; a value()
    // lookup would only give a copy.
    const auto it = texts->constFind(key);
    // Returns the address of the value held in the hash, valid for the table's lifetime.
    return it == texts->constEnd() ? nullptr : &it.value();
}

// Picks the plural form of key for category in lang, otherwise the plain text. Trace for lang "fr"
// and key "tournaments_count": pluralCategory gives one for 0 or 1, returning "%d tournoi", while
// other or many reaches find and returns "%d tournois". A key without a PluralRow always gets
// find's result.
const QString* TextTable::findCount(const QString& lang, const QString& key, PluralCategory category) const
{
    // Looks the code up directly rather than through language(), because the index is needed for
    // m_plurals as well.
    const qsizetype index = m_languages.indexOf(lang);
    // An unknown code returns nullptr at once, matching find, rather than reading French.
    if (index < 0)
        return nullptr;
    // Uses the same index as m_languages, since the constructor sized m_plurals to LanguageCount
    // and filled it in that order.
    const auto& plurals = m_plurals[static_cast<std::size_t>(index)];
    const auto it = plurals.constFind(key);
    // other is excluded before indexing because the forms array has three slots and other would be
    // index 3, one past the end.
    if (it != plurals.constEnd() && category != PluralCategory::other) {
        // The static_cast relies on PluralCategory listing one, few, many as 0, 1, 2. Reordering
        // the enum would pick the wrong slots.
        const QString& form = (*it)[static_cast<std::size_t>(category)];
        // An empty form means the PluralRow left that slot null, so the search goes on to the
        // plain text instead of returning an empty string.
        if (!form.isEmpty())
            return &form;
    }
    // This is the fallback for other, for empty slots and for keys outside PluralRows. It returns
    // nullptr if the key is missing from Rows too.
    return find(lang, key);
}

} // namespace zq
